// The frame's own texts: the menu table and the frame's strings, in English; and the
// one call that registers every English table of the editor.
#include "frame/EditorTexts.h"

#include "document/DocumentStrings.h"
#include "document/EditorStringIds.h"
#include "document/FileDialogStrings.h"
#include "frame/AppStartup.h"
#include "frame/CodeVocabulary.h"
#include "frame/MainFrm.h"
#include "frame/SequenceStrings.h"
#include "frame/ToolBars.h"
#include "frame/ToolWindowStrings.h"
#include "frame/dialogs/DialogSupport.h"
#include "frame/dialogs/FileDialogStrings.h"
#include "platform/Resources.h"
#include "view/CommandIds.h"
#include "view/QV518KView.h"
#include "view/ViewStrings.h"

#include <QApplication>

#include <mutex>

namespace {

// The menus and their items, by command id. "+30" and the like are the same in every
// language.
const StringResource kMenuEnglish[] = {
    {kMenuFile, "&File"},
    {kMenuEdit, "&Edit"},
    {kMenuView, "&View"},
    {kMenuModify, "&Modify"},
    {kMenuFlip, "&Flip"},
    {kMenuRotate, "&Rotate"},
    {kMenuAlignment, "&Alignment"},
    {kMenuShape, "&Shape"},
    {kMenuStitch, "Stitc&h"},
    {kMenuTools, "&Tools"},
    {kMenuImage, "&Image"},
    {kMenuWindow, "&Window"},
    {kMenuHelp, "&Help"},
    {kMenuWindowCascade, "&Cascade"},
    {kMenuWindowTile, "&Tile"},
    {kMenuHelpAbout, "&About QV518K..."},
    {CMainFrame::ID_FILE_NEW, "&New"},
    {CMainFrame::ID_FILE_OPEN, "&Open..."},
    {CMainFrame::ID_FILE_CLOSE, "&Close"},
    {CMainFrame::ID_FILE_SAVE, "&Save"},
    {CMainFrame::ID_FILE_SAVE_AS, "Save &As..."},
    {ID_FILE_IMPORT_DESIGN, "&Import..."},
    {ID_FILE_DESIGN_INFO, "Design &Info..."},
    {ID_FILE_READ_MACHINE_MEDIA, "&Read From Machine Media..."},
    {ID_FILE_WRITE_MACHINE_MEDIA, "&Write To Machine Media..."},
    {ID_FILE_READ_ROM, "Read From RO&M..."},
    {ID_FILE_WRITE_ROM, "Wri&te To ROM..."},
    {ID_FILE_PRINT_SETUP, "Print Set&up..."},
    {CMainFrame::ID_FILE_PRINT, "&Print..."},
    {CMainFrame::ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
    {CMainFrame::ID_APP_EXIT, "E&xit"},
    {CQV518KView::ID_VIEW_ZOOMIN, "Zoom &In"},
    {CQV518KView::ID_VIEW_ZOOMOUT, "Zoom &Out"},
    {CQV518KView::ID_VIEW_ACTUALSIZE, "&Actual Size"},
    {CQV518KView::ID_VIEW_FITWINDOW, "&Fit to Window"},
    {ID_VIEW_FIT_SEWING_AREA, "Fit Sewing Area To Window "},
    {ID_VIEW_GRIDLINES, "&Gridlines"},
    {ID_VIEW_SHOW_HIDE, "&Show/Hide..."},
    {ID_VIEW_CODE, "&Code"},
    {ID_VIEW_REFERENCE_WINDOW, "&Reference Window"},
    {ID_VIEW_SNAP_SETTING, "S&nap Setting"},
    {ID_VIEW_PROPERTY, "&Property"},
    {ID_VIEW_SEQUENCE_WINDOW, "Se&quence Window"},
    {ID_TOOL_SLOW_DRAW, "&Slow Draw..."},
    {ID_TOOL_MEASURE, "&Measure"},
    {ID_TOOL_OPTION_SETTING, "&Option Setting..."},
    {ID_TOOL_GRIDLINE_SETTING, "&Gridline Setting..."},
    {ID_TOOL_MACHINE_MODEL_SETTING, "Machine Model Se&tting..."},
    {ID_FILE_IMPORT, "&Import From File..."},
    {ID_HELP_HELP, "&Help..."},
    {ID_EDIT_UNDO, "&Undo"},
    {ID_EDIT_REDO, "&Redo"},
    {ID_EDIT_CUT, "Cu&t"},
    {ID_EDIT_COPY, "&Copy"},
    {ID_EDIT_PASTE, "&Paste"},
    {ID_EDIT_INSERT, "&Insert"},
    {ID_EDIT_DELETE, "&Delete"},
    {ID_EDIT_DUPLICATE, "D&uplicate"},
    {ID_EDIT_SELECT_ALL, "Select &All"},
    {ID_EDIT_SEARCH, "&Search..."},
    {ID_MODIFY_CHANGE_DATA_TYPE, "Change &Data Type"},
    {ID_MODIFY_ADD_PUNCH_POINT, "Add &Punch Point"},
    {ID_MODIFY_ADD_POINT, "Add P&oint"},
    {ID_MODIFY_DIVIDE, "Di&vide"},
    {ID_MODIFY_CONNECT, "C&onnect"},
    {ID_MODIFY_GENERATE_BY_STITCH_NUMBER, "&Generate By Stitch Number..."},
    {ID_MODIFY_SMOOTH, "&Smooth"},
    {ID_MODIFY_CUSP, "C&usp"},
    {ID_MODIFY_FLIP_VERTICALLY, "Flip &Vertically"},
    {ID_MODIFY_FLIP_HORIZONTALLY, "Flip &Horizontally"},
    {ID_MODIFY_FLIP_BY_REFERENCE_LINE, "Flip By &Reference Line"},
    {ID_MODIFY_ROTATE_P30, "+30"},
    {ID_MODIFY_ROTATE_P45, "+45"},
    {ID_MODIFY_ROTATE_P60, "+60"},
    {ID_MODIFY_ROTATE_P90, "+90"},
    {ID_MODIFY_ROTATE_P180, "+180"},
    {ID_MODIFY_ROTATE_M30, "-30"},
    {ID_MODIFY_ROTATE_M45, "-45"},
    {ID_MODIFY_ROTATE_M60, "-60"},
    {ID_MODIFY_ROTATE_M90, "-90"},
    {ID_MODIFY_ROTATE_M180, "-180"},
    {ID_MODIFY_ROTATE_OTHER, "&Other..."},
    {ID_MODIFY_ROTATE_BY_DRAG, "Rotate By &Drag"},
    {ID_MODIFY_ROTATE_BY_POINT, "Rotate By &Point"},
    {ID_MODIFY_RESIZE, "Resi&ze..."},
    {ID_MODIFY_OFFSET, "O&ffset..."},
    {ID_MODIFY_COPY_TO, "Copy &To..."},
    {ID_MODIFY_MOVE_TO, "Move T&o..."},
    {ID_MODIFY_MIRROR_COPY, "&Mirror Copy"},
    {ID_MODIFY_PIVOT, "Pi&vot"},
    {ID_MODIFY_SWAP_START_END, "S&wap Start/End Point"},
    {ID_MODIFY_SET_START_END, "Set Start/&End Point"},
    {ID_MODIFY_CONCATENATE, "Co&ncatenate"},
    {ID_MODIFY_ALIGN_LEFT, "Align To &Left"},
    {ID_MODIFY_ALIGN_RIGHT, "Align To &Right"},
    {ID_MODIFY_ALIGN_TOP, "Align To &Top"},
    {ID_MODIFY_ALIGN_BOTTOM, "Align To &Bottom"},
    {ID_MODIFY_ALIGN_CENTER, "Align To &Center"},
    {ID_MODIFY_ALIGN_SEWING_AREA_CENTER, "Align To &Sewing Area Center"},
    {ID_MODIFY_ALIGN_ORIGIN, "Align To The &Origin Of The Coordinate"},
    {ID_TOOL_SELECT, "&Select"},
    {ID_TOOL_CONTINUE, "Co&ntinue"},
    {ID_TOOL_SYMMETRY, "S&ymmetry"},
    {ID_SHAPE_CLOSE, "Cl&ose Outline"},
    {ID_SHAPE_SMOOTH_ARC, "Smoot&h Arc"},
    {ID_SHAPE_BASTE, "&Baste"},
    {ID_TOOL_STITCH, "S&titch"},
    {ID_TOOL_FEED, "&Feed"},
    {ID_SHAPE_STRAIGHT_LINE, "Straight &Line"},
    {ID_SHAPE_SPLINE, "S&pline"},
    {ID_SHAPE_ARC, "&Arc"},
    {ID_SHAPE_RECTANGLE, "&Rectangle"},
    {ID_SHAPE_POLYGON, "Poly&gon"},
    {ID_SHAPE_CIRCLE, "&Circle"},
    {ID_SHAPE_CENTER_CIRCLE, "Center C&ircle"},
    {ID_SHAPE_ELLIPSE, "&Ellipse"},
    {ID_TOOL_TRACE, "Trace"},
    {ID_TOOL_PATTERN, "Pattern..."},
    {ID_STITCH_GENERATE_ALL, "Generate &All"},
    {ID_STITCH_GENERATE_SELECT, "Generate &Select"},
    {ID_STITCH_CLEAR_ALL, "&Clear All"},
    {ID_STITCH_CLEAR_STITCH, "Clear S&titch"},
    {ID_STITCH_CLEAR_OUTLINE, "Clear &Outline"},
};

// These are the texts LoadFrameString looks up, registered apart from the menus. One English word
// can stand under several ids because each entry is one exact caption: kIdsResizeSize is "&Size",
// kIdsResizeSize2 is "Size" and kIdsResizeSize3 is "Size: ", so a change to one leaves the others
// as they are. The space at the end of entries such as "Version " belongs to the text.
// kIdsImageFileFilter pairs a description with its patterns, all parted by bars, with several
// patterns for one description parted by semicolons. The %1 in "COM%1" is a placeholder and has to
// survive any rewording.
const StringResource kFrameEnglish[] = {
    {kIdsStatusReady, "Ready"},
    {kIdsStandardBar, "Standard"},
    {kIdsImageFileFilter, "Image Files (*.bmp *.jpg)|*.bmp;*.jpg|DXF Files (*.dxf)|*.dxf|"},
    {kIdsSplashVersion, "Version "},
    {kIdsAboutTitle, "About QV-518K"},
    {kIdsAboutVersion, "QV-518K Version"},
    // The tool windows and dialogs.
    {kIdsPropertyAttribute, "Attribute"},
    {kIdsPropertyColor, "Color:"},
    {kIdsPropertyConnection, "Connection:"},
    {kIdsPropertyStitchType, "Stitch Type:"},
    {kIdsPropertyBorder, "Border"},
    {kIdsPropertyStartPoint, "Start Point:"},
    {kIdsPropertyEndPoint, "End Point:"},
    {kIdsCommonPitchLabel, "Pitch:"},
    {kIdsCommonMm, "mm"},
    {kIdsPropertyDivision, "Division:"},
    {kIdsPropertyVertexAngle, "Vertex Angle:"},
    {kIdsCommonDeg, "deg."},
    {kIdsPropertyBalancedWidth, "Balanced Width"},
    {kIdsPropertyWidth, "Width:"},
    {kIdsPropertyLeftWidth, "Left Width:"},
    {kIdsPropertyRightWidth, "Right Width:"},
    {kIdsPropertyZigzagPitch, "Zigzag Pitch:"},
    {kIdsPropertyZigzagPoint, "Zigzag Point:"},
    {kIdsPropertyCompensation, "Compensation:"},
    {kIdsPropertyZigzagShape, "Zigzag Shape:"},
    {kIdsPropertyProperty, "Property"},
    {kIdsCommonApply, "Apply"},
    {kIdsCommonDefault, "Default"},
    {kIdsCommonClose, "Close"},
    {kIdsReferenceReference, "Reference"},
    {kIdsReferenceFitSewingArea, "Fit Sewing Area"},
    {kIdsSnapSnapSetting, "Snap Setting"},
    {kIdsSnapGrid, "Grid"},
    {kIdsCommonOutline, "Outline"},
    {kIdsSnapPoint, "Point"},
    {kIdsCodeSettingCodeSetting, "Code Setting"},
    {kIdsCodeSettingShowAllCodes, "Show all codes"},
    {kIdsCodeSettingShowSelectedMachineSCodes, "Show selected machine's codes"},
    {kIdsCodeSettingCodeList, "Code List"},
    {kIdsCodeSettingSelectedCodeList, "Selected Code List"},
    {kIdsCodeSettingPresserFootHeightUTP, "Presser Foot Height(UTP): "},
    {kIdsCodeSettingOptionNo, "Option No.: "},
    {kIdsCodeSettingSpeed, "Speed: "},
    {kIdsCodeSettingX100StiMin, "x 100 sti/min"},
    {kIdsCodeSettingAbsoluteTension, "Absolute tension: "},
    {kIdsSequenceSequence, "Sequence"},
    {kIdsSequencePosition, "Position"},
    {kIdsSequenceAutoSequence, "Auto Sequence"},
    {kIdsSequenceSwapStartEndPoint, "Swap Start/End Point"},
    {kIdsSequenceManualSequence, "Manual sequence"},
    {kIdsCommonOK, "OK"},
    {kIdsCommonCancel, "Cancel"},
    {kIdsGridlineGridlineSetting, "Gridline Setting"},
    {kIdsGridlineColor, "Color..."},
    {kIdsGridlineHorizontal, "Horizontal (mm):"},
    {kIdsGridlineVertical, "Vertical (mm):"},
    {kIdsGridlineMaintainAspectRatio, "Maintain Aspect Ratio"},
    {kIdsAutoSequenceSelectTypeOfSorting, "Select type of sorting"},
    {kIdsAutoSequenceSelectAll, "Select All "},
    {kIdsAutoSequenceAutoSequence, "Auto sequence"},
    {kIdsDesignInfoDesignInformation, "Design Information"},
    {kIdsDesignInfoGeneral, "General"},
    {kIdsDesignInfoNumberOfCodes, "Number of Codes: "},
    {kIdsDesignInfoParameters, "Parameters"},
    {kIdsDesignInfoMaximumStitchLength, "Maximum stitch length: "},
    {kIdsDesignInfoMinimumStitchLength, "Minimum stitch length: "},
    {kIdsDesignInfoMachine, "Machine "},
    {kIdsDesignInfoEndCode, "End Code: "},
    {kIdsHoopSettingMachineModelSetting, "Machine Model Setting"},
    {kIdsHoopSettingMachineModelName, "Machine Model Name"},
    {kIdsHoopSettingSortByMachineModelName, "Sort by machine model name"},
    {kIdsCommonPreview, "Preview"},
    {kIdsHoopSettingChangeColor, "Change color"},
    {kIdsCommonSewingArea, "Sewing Area"},
    {kIdsHoopSettingOtherArea, "Other Area"},
    {kIdsHoopSettingCenterLine, "Center Line"},
    {kIdsHoopSettingOriginalPosition, "Original Position"},
    {kIdsHoopSettingReset, "Reset"},
    {kIdsHoopSettingReferencePoint, "Reference Point"},
    {kIdsHoopSettingCenter, "Center"},
    {kIdsHoopSettingUpperLeft, "Upper Left"},
    {kIdsInputOutlineInputOutlineStitchFeed, "Input Outline (Stitch, Feed)"},
    {kIdsInputOutlineOpenOutline, "Open Outline"},
    {kIdsInputOutlineCloseOutline, "Close Outline"},
    {kIdsCommonAbsoluteCoordinate, "Absolute Coordinate"},
    {kIdsCommonRelativeCoordinateFromThePreviou, "Relative Coordinate From the Previous Point"},
    {kIdsCommonTheFirstReferencePoint, "The First Reference Point"},
    {kIdsInputOutlineConfirm, "Confirm"},
    {kIdsInputPointInputPoint, "Input Point"},
    {kIdsInputPointLength, "Length: "},
    {kIdsInputPointAngle, "Angle: "},
    {kIdsInputPointRelativeCoordinate, "Relative Coordinate"},
    {kIdsInputPointInputStitchNumber, "Input stitch number"},
    {kIdsCommonNumberOfStitchesLabel, "Number of stitches: "},
    {kIdsOptionOptionSetting, "Option Setting"},
    {kIdsCommonStitchLength, "Stitch Length"},
    {kIdsOptionMaximum, "Maximum:"},
    {kIdsOptionMinimum, "Minimum:"},
    {kIdsOptionMaximumLength, "Maximum Length:"},
    {kIdsOptionTrace, "Trace"},
    {kIdsOptionMargin, "Margin:"},
    {kIdsOptionScale, "Scale:"},
    {kIdsOptionAutoSaveMin, "Auto Save (min):"},
    {kIdsOptionLanguage, "Language:"},
    {kIdsOptionImportExport, "Import/Export"},
    {kIdsOptionXG855Port, "XG855 Port:"},
    {kIdsOptionHFZ6Port, "HFZ-6 Port:"},
    {kIdsOptionBaudrate, "Baudrate:"},
    {kIdsOptionCFDrive, "CF Drive:"},
    {kIdsOptionExportROMFileAsMOTFormat, "Export ROM File As MOT Format"},
    {kIdsOptionDXFUnit, "DXF Unit"},
    {kIdsOptionInch, "Inch"},
    {kIdsOptionCOM1, "COM%1"},
    {kIdsPrintSetupPrintSetup, "Print Setup"},
    {kIdsPrintSetupPrinter, "Printer"},
    {kIdsPrintSetupName, "Name:"},
    {kIdsPrintSetupProperties, "Properties"},
    {kIdsPrintSetupPaper, "Paper"},
    {kIdsPrintSetupSize, "Size:"},
    {kIdsPrintSetupSource, "Source:"},
    {kIdsPrintSetupOrientation, "Orientation"},
    {kIdsPrintSetupPortrait, "Portrait"},
    {kIdsPrintSetupLandscape, "Landscape"},
    {kIdsPrintSetupScale, "Scale"},
    {kIdsPrintSetupActualSize, "Actual Size"},
    {kIdsPrintSetupFitPaper, "Fit Paper"},
    {kIdsPrintSetupPrint, "Print"},
    {kIdsResizeResize, "Resize"},
    {kIdsResizeSpecifyPitch, "Specify pitch"},
    {kIdsCommonMaintain, "Maintain"},
    {kIdsCommonStitchNumber, "Stitch Number"},
    {kIdsCommonPitch, "Pitch"},
    {kIdsResizeResizeBy, "Resize by"},
    {kIdsResizeSize, "&Size"},
    {kIdsResizePercentage, "&Percentage"},
    {kIdsResizeSize2, "Size"},
    {kIdsResizeWidth, "&Width: "},
    {kIdsResizeHeight, "&Height: "},
    {kIdsResizeMaintainAspectRatio, "&Maintain Aspect Ratio"},
    {kIdsResizePercentage2, "Percentage"},
    {kIdsResizeWhOle, "Wh&ole"},
    {kIdsResizeWiDth, "Wi&dth"},
    {kIdsResizeHeight2, "Height"},
    {kIdsCommonApplyKey, "&Apply"},
    {kIdsResizeReset, "&Reset"},
    {kIdsResizeSize3, "Size: "},
    {kIdsRotateRotate, "Rotate"},
    {kIdsRotateDirection, "Direction"},
    {kIdsRotateClockwise, "&Clockwise"},
    {kIdsRotateCOunterclockwise, "C&ounterclockwise"},
    {kIdsRotateAngle, "Angle"},
    {kIdsRotateOffset, "Offset"},
    {kIdsRotateLeftIn, "Left(In)"},
    {kIdsRotateRightOut, "Right(Out)"},
    {kIdsRotateOffset2, "Offset: "},
    {kIdsSearchSearch, "Search"},
    {kIdsSearchSearchBy, "Search By"},
    {kIdsSearchStitchType, "Stitch Type"},
    {kIdsCommonStitch, "Stitch"},
    {kIdsSearchFeed, "Feed"},
    {kIdsSearchCode, "Code"},
    {kIdsSearchLessThan1mm, "less than 1mm"},
    {kIdsSearchSettingByUser, "Setting by User"},
    {kIdsSearchFrom, "From"},
    {kIdsSearchTo, "To"},
    {kIdsSearchShowHide, "Show/Hide"},
    {kIdsSearchItems, "Items"},
    {kIdsSearchCoDes, "Co&des"},
    {kIdsSearchConnections, "&Connections"},
    {kIdsSearchImage, "&Image"},
    {kIdsSearchFeeds, "&Feeds"},
    {kIdsSearchSTitches, "S&titches"},
    {kIdsSearchOutlines, "&Outlines"},
    {kIdsSearchSewingData, "Sewing Data"},
    {kIdsSearchStartEndPoint, "Start/End Point"},
    {kIdsSearchSelectDataType, "Select Data Type"},
    {kIdsSearchShowPunchPointsOfTheOutline, "Show Punch Points of the Outline"},
    {kIdsSearchShowSewingDataOfTheOutline, "Show Sewing Data of the Outline"},
    {kIdsSewingDataListSewingDataList, "Sewing Data List"},
    {kIdsSlowDrawSlowDraw, "Slow Draw"},
    {kIdsSlowDrawSpeed, "Speed"},
    {kIdsSlowDrawProgress, "Progress"},
    {kIdsSlowDrawCount, "Count"},
    {kIdsSlowDrawMarker, "Marker"},
    {kIdsDesignInfoComment, "Comment: "},
    {kIdsDesignInfoDesignName, "Design Name: "},
    {kIdsDesignInfoLastVersion, "Last Version: "},
    {kIdsDesignInfoMaskSize, "Mask Size: "},
    {kIdsDesignInfoNumberOfFeeds, "Number of Feeds: "},
    {kIdsDesignInfoNumberOfNeedlePoints, "Number of Needle Points: "},
    {kIdsDesignInfoModelName, "Model Name: "},
    {kIdsDesignInfoSewingArea, "Sewing Area: "},
    {kIdsDesignInfoOriginalPosition, "Original Position: "},
    {kIdsDesignInfoMaximumNumberOfStitches, "Maximum number of stitches: "},
    {kIdsPrintSetupStatus, "Status:"},
    {kIdsPrintSetupType, "Type:"},
    {kIdsPrintSetupWhere, "Where:"},
    {kIdsPrintSetupComment, "Comment:"},
    {kIdsPrintSetupHeader, "Header"},
    {kIdsPrintSetupPoints, "Points"},
    {kIdsPrintSetupOnlyOne, "Only One"},
    {kIdsPrintSetupLower, "Lower"},
    {kIdsPrintSetupMiddle, "Middle"},
    {kIdsPrintSetupManual, "Manual"},
    {kIdsPrintSetupEnvelope, "Envelope"},
    {kIdsPrintSetupEnvelopeManual, "Envelope Manual"},
    {kIdsPrintSetupAutomaticallySelect, "Automatically Select"},
    {kIdsPrintSetupTractor, "Tractor"},
    {kIdsPrintSetupSmallFormat, "Small Format"},
    {kIdsPrintSetupLargeFormat, "Large Format"},
    {kIdsPrintSetupLargeCapacity, "Large Capacity"},
    {kIdsPrintSetupCassette, "Cassette"},
    {kIdsPrintSetupFormSource, "Form Source"},
    {kIdsPrintSetupCustom, "Custom"},
    {kIdsPrintSetupUpper, "Upper"},
    {kIdsCommonXMm, "X(mm)"},
    {kIdsCommonYMm, "Y(mm)"},
    {kIdsHoopSettingStitches, "Stitches: "},
    {kIdsMonthJanuary, "January"},
    {kIdsMonthFebruary, "February"},
    {kIdsMonthMarch, "March"},
    {kIdsMonthApril, "April"},
    {kIdsMonthMay, "May"},
    {kIdsMonthJune, "June"},
    {kIdsMonthJuly, "July"},
    {kIdsMonthAugust, "August"},
    {kIdsMonthSeptember, "September"},
    {kIdsMonthOctober, "October"},
    {kIdsMonthNovember, "November"},
    {kIdsMonthDecember, "December"},
    {kIdsLanguageChinese, "Chinese"},
    {kIdsLanguageEnglish, "English"},
    {kIdsLanguageJapanese, "Japanese"},
    {kIdsLanguageFrench, "French"},
    {kIdsLanguageSpanish, "Spanish"},
};

// Registers the menu table and the frame's table together, once for the whole run. MenuText and
// LoadFrameString call it before their lookups and RegisterEditorEnglishTexts calls it as its
// first step, so whichever comes first does the work and the later calls pass straight through. No
// caller has to arrange an order.
void RegisterFrameTexts()
{
    // One flag shared by all calls, since a function-local static is initialised once. Were it an
    // ordinary local, each call would get a fresh flag and both tables would be registered again
    // for every text looked up.
    static std::once_flag once;
    // call_once makes a second thread wait until the first has finished the lambda, so no caller
    // goes on to its lookup with only one of the two tables registered. If the lambda throws, the
    // flag stays unset and the next call starts again from the first table.
    std::call_once(once, [] {
        // The menu texts go under a module name of their own. MenuText has to build its
        // ResourceModule from the same constant; a different name on one side alone would leave
        // its lookup without this table. The array has static lifetime, so it outlasts this call.
        RegisterStringTable(QString::fromLatin1(kModuleEditorMenus), kLanguageEnglish, kMenuEnglish);
        // The gridline dialog registers its range message under this same module and language, so
        // the two tables share one set of ids. A new id here must differ from kIdsRealRange
        // (0xF113), or two texts would compete for one number.
        RegisterStringTable(QString::fromLatin1(kModuleEditor), kLanguageEnglish, kFrameEnglish);
    });
}

} // namespace

// Looks the id up in the menu module, in the language of the current resource handle. The handle
// is asked on each call, so after a change of language the next call already uses the new one,
// while a QString handed out earlier keeps its old text and has to be fetched again. For
// ID_MODIFY_ROTATE_P30 the English table gives "+30".
QString MenuText(UINT id)
{
    // Has to come before the lookup, so that the English texts are there to fall back on even for
    // a caller that runs before RegisterEditorEnglishTexts. After the first time it costs little
    // more than a check of the once flag.
    RegisterFrameTexts();
    // The language of the editor's texts: English when its library did not load.
    return LoadString(
        ResourceModule{QString::fromLatin1(kModuleEditorMenus), AfxGetResourceHandle().language}, id);
}

// Looks up a text by its id alone. The gridline dialog takes its title, labels and button captions
// from here and derives its button width from three of them, so a longer text for
// kIdsCommonDefault, kIdsCommonOK or kIdsCommonCancel can widen that dialog too. A text from a
// table kept elsewhere should go through that table's own loader, as kIdsRealRange does through
// LoadGridlineString, because this function makes sure only of the tables in RegisterFrameTexts.
QString LoadFrameString(UINT id)
{
    // Keeps the function usable by a dialog that is constructed without the start-up's
    // registration having run.
    RegisterFrameTexts();
    // The one-argument form names neither module nor language and leaves both to LoadString. A
    // menu id does not belong here: its text is registered under kModuleEditorMenus, and MenuText
    // is the function that names that module.
    return LoadString(id);
}

// Starts from the application's current font, so size, weight and style carry over and at most the
// family changes. Nothing is installed here; the caller receives a font and decides where to set
// it. A language number that is neither Chinese nor Japanese, an unknown one included, gets the
// application's font unchanged.
QFont InterfaceFont(int language)
{
    // QApplication::font() returns by value, so the change below touches this copy and not the
    // widgets already on screen.
    QFont font = QApplication::font();
    // setFamilies replaces the whole family list, so the family inherited from the application's
    // font is no longer asked for by name. The new list holds just the one face that
    // ControlFontFace gives. Another language with a face of its own has to be added to this
    // condition, or it keeps the application's font.
    if (language == kLanguageChinese || language == kLanguageJapanese)
        font.setFamilies({ControlFontFace(language)});
    return font;
}

// Goes through the modules that hold English tables and makes each register its own. The list
// mixes two kinds of call: functions that only register, and loaders called with id 0 whose text
// is thrown away. A loader such as LoadGridlineString registers its table before it looks anything
// up, so one call with an unneeded id has the wanted effect. A new table needs a line here as
// well; without it the table would first be registered when its dialog asks for a text, which may
// be after the language library has been loaded.
void RegisterEditorEnglishTexts()
{
    // Covers two tables in one call, the menus and the frame's strings, since both stand behind
    // one flag.
    RegisterFrameTexts();
    RegisterToolBarTips();
    // The 0 asks for no particular text: the call is made for the registration the loader does on
    // the way, and the string it returns is dropped. The same holds for the other calls with 0 in
    // this list.
    startup::LoadStartupString(0);
    dialogs::LoadDialogString(0);
    dialogs::LoadFileDialogString(0);
    sequence::LoadSequenceString(0);
    toolwindows::LoadToolWindowString(0);
    codes::LoadCodeText(0);
    // The table behind this call sits beside its dialog in frame/GridlineSettingDlg.cpp, and its
    // once flag is local to a function there, so this call reaches it without a dialog being
    // constructed. The next three functions are declared with it in EditorTexts.h for the same
    // kind of table.
    RegisterGridlineTexts();
    RegisterSewingListTexts();
    RegisterSearchTexts();
    RegisterOutlineInputTexts();
    RegisterDocumentStrings();
    // Not a repeat of dialogs::LoadFileDialogString above: there is a FileDialogStrings.h under
    // document/ and another under frame/dialogs/, so neither call should be dropped as a duplicate
    // of the other.
    RegisterFileDialogStrings();
    LoadViewString(0);
    RegisterPickingTexts();
    RegisterHoverTexts();
    RegisterContextMenuTexts();
}
