/*
 * Gives names to the numbers under which the editor's texts are looked up, as compile-time
 * constants without code or state. The numbers fall into blocks by user: menus, main frame, status
 * bars, print header, document dialogs from 47800 and the frame's tool windows from 47100. The
 * blocks are not listed in numeric order, and a few ids lie outside 47000-47999 because they keep
 * a number set elsewhere. The compiler accepts two constants of equal value, so a new id has to be
 * checked against the whole list by hand.
 */
#pragma once

#include "platform/WinTypes.h"

// The editor's string ids that are given here, from the free range 47000-47999, and
// the ids of its menu texts.
//
// Texts that have an id of their own keep it (the messages 41xxx); a tool-bar
// button's tip is the string whose id is its command's, as a command's prompt is.
// Menu texts form a table of their own (module kModuleEditorMenus; the view's context
// menu kModuleEditorPopup; platform/Resources.h names both), as a menu resource stands
// apart from the string table, keyed by the command id of each item and by the ids
// below for the menus themselves. The language libraries (languages/) register their
// translations under these same ids; tests/languages checks that each has them all.

// The menus and submenus (ids below any command's).
inline constexpr UINT kMenuFile = 1;
// The menu ids run from 1 to 15 without a gap, so a further menu would take 16. They share one
// table with the items' command ids, which is why they have to stay below those.
inline constexpr UINT kMenuEdit = 2;
inline constexpr UINT kMenuView = 3;
inline constexpr UINT kMenuModify = 4;
inline constexpr UINT kMenuFlip = 5;
inline constexpr UINT kMenuRotate = 6;
inline constexpr UINT kMenuAlignment = 7;
inline constexpr UINT kMenuShape = 8;
inline constexpr UINT kMenuStitch = 9;
inline constexpr UINT kMenuTools = 10;
inline constexpr UINT kMenuImage = 11;
inline constexpr UINT kMenuWindow = 12;
inline constexpr UINT kMenuHelp = 13;
inline constexpr UINT kMenuPoint = 14;
inline constexpr UINT kMenuZoom = 15;
// Items without a command of the frame's table.
inline constexpr UINT kMenuWindowCascade = 57650;
// 57650 and 57651 are 0xE132 and 0xE133, the values MFC gives its window cascade and horizontal
// tile commands.
inline constexpr UINT kMenuWindowTile = 57651;
// 57664 is 0xE140, MFC's ID_APP_ABOUT, so it does not follow on from the window items; 57652
// already belongs to another MFC window command.
inline constexpr UINT kMenuHelpAbout = 57664;

// The main frame.
inline constexpr UINT kIdsStatusReady = 47001;
// The frame's own texts take 47001 to 47004. The numbers 47005 to 47009 have no name here, and
// 47010 starts the print header's labels further down.
inline constexpr UINT kIdsStandardBar = 47002;
inline constexpr UINT kIdsImageFileFilter = 47003;
inline constexpr UINT kIdsSplashVersion = 47004;
// The main status bar's lock-key panes, named by the class library's indicator ids.
inline constexpr UINT kIdsIndicatorCaps = 59137;
// 59137 to 59139 are 0xE701 to 0xE703, the same as MFC's ID_INDICATOR_CAPS, ID_INDICATOR_NUM and
// ID_INDICATOR_SCRL. Moving them into the 47000 range would break that match.
inline constexpr UINT kIdsIndicatorNum = 59138;
inline constexpr UINT kIdsIndicatorScrl = 59139;
// The design window's status bars.
inline constexpr UINT kIdsStatusRelative = 47050;
// The design window's panes take 47050 to 47061 in one run, which leaves 47062 to 47099 for more
// of them before the tool windows' block begins at 47100.
inline constexpr UINT kIdsStatusAngle = 47051;
inline constexpr UINT kIdsStatusZoom = 47052;
inline constexpr UINT kIdsStatusCurrentPoint = 47053;
inline constexpr UINT kIdsStatusDataCount = 47054;
inline constexpr UINT kIdsStatusMachine = 47055;
inline constexpr UINT kIdsStatusSewingArea = 47056;
inline constexpr UINT kIdsStatusFileName = 47057;
inline constexpr UINT kIdsStatusImage = 47058;
inline constexpr UINT kIdsStatusOutline = 47059;
inline constexpr UINT kIdsStatusTotal = 47060;
inline constexpr UINT kIdsStatusSelectedPoint = 47061;
// The print header's labels.
inline constexpr UINT kIdsPrintFileName = 47010;
// These labels stand below the status bars in the list but before them in number, so look for a
// free id by value and not by the last line of a group.
inline constexpr UINT kIdsPrintDate = 47011;
inline constexpr UINT kIdsPrintMaskSize = 47012;
inline constexpr UINT kIdsPrintPoints = 47013;
// The view's questions.
inline constexpr UINT kIdsClearOutlineQuestion = 47020;
// 47020 and 47021 are taken by the questions; 47022 to 47029 have no name here, and 47030 begins
// the About texts.
inline constexpr UINT kIdsCodesLostWarning = 47021;
// The tool-bar stitch controls' labels.
inline constexpr UINT kIdsPitchLabel = 41598;
// The tool-bar labels keep their numbers in the 41xxx group. The tool windows have entries of
// their own for similar texts, such as kIdsCommonPitchLabel (47107) and kIdsCommonMm (47108), so a
// changed wording or translation has to be made under both ids.
inline constexpr UINT kIdsPitchUnit = 41599;
inline constexpr UINT kIdsStitchTypeLabel = 41600;
// 41601 and 41602 are not named here, so the item ids cannot be reached by counting on from the
// label at 41600.
inline constexpr UINT kIdsRunningItem = 41603;
inline constexpr UINT kIdsBorderItem = 41604;
// About.
inline constexpr UINT kIdsAboutTitle = 47030;
inline constexpr UINT kIdsAboutVersion = 47031;

// The document's dialogs (document/DocumentStrings.h, LoadDocumentString) and the view's
// questions that follow them, from 47800.
inline constexpr UINT kIdsOpenDialogOpenQV518KFile = 47800;
inline constexpr UINT kIdsOpenDialogFolderName = 47801;
inline constexpr UINT kIdsOpenDialogFileType = 47802;
inline constexpr UINT kIdsOpenDialogFileName = 47803;
// The document's dialogs and the frame's windows each have their own OK and Cancel: 47804 and
// 47805 here, 47145 and 47146 in the frame's block. The two pairs are loaded through different
// functions, so keep each with its own side.
inline constexpr UINT kIdsDocumentOK = 47804;
inline constexpr UINT kIdsDocumentCancel = 47805;
inline constexpr UINT kIdsOpenDialogThumbnails = 47806;
inline constexpr UINT kIdsDxfImportSelectImportLayers = 47807;
inline constexpr UINT kIdsDxfImportSelectAll = 47808;
// The part of the name after the dialog's prefix ends at 32 characters, in the middle of a word.
// Use the name exactly as it stands; kIdsDxfImportThereAreSomeDataInCurrentDesignC is cut at the
// same length.
inline constexpr UINT kIdsDxfImportOutlinesAreConnectedAutomaticall = 47809;
inline constexpr UINT kIdsDxfImportImportDesign = 47810;
inline constexpr UINT kIdsDxfImportThereAreSomeDataInCurrentDesignC = 47811;
inline constexpr UINT kIdsDxfImportOverwriteCurrentData = 47812;
inline constexpr UINT kIdsDxfImportImportToTheCurrentDesign = 47813;
inline constexpr UINT kIdsReplaceImage = 47814;
inline constexpr UINT kIdsDxfOutlinesTooLong = 47815;
// Closing a changed design (%1 its file name), and the Save As dialog's file types.
inline constexpr UINT kIdsSaveChangesQuestion = 47816;
// The unbroken run from 47800 ends here. The ids below it jump to 47825 and then to 47830, so
// 47818 to 47824, 47826 to 47829 and the numbers from 47833 on are not named in this list.
inline constexpr UINT kIdsDesignFileFilter = 47817;
// A picture refused for the background before it is decoded (its declared size).
inline constexpr UINT kIdsPictureTooLarge = 47825;
// An open or import that would make more than one design may hold (file status -15).
inline constexpr UINT kIdsDesignTooLarge = 47830;
// A command that would make the open design hold more than one design may hold; the
// design stays as it was.
inline constexpr UINT kIdsCommandDesignTooLarge = 47831;
// An IF2 program that would make more needle points than a program may hold (file
// status -16).
inline constexpr UINT kIdsProgramTooLarge = 47832;

// The tool windows' and dialogs' texts of the frame (frame/EditorTexts.h, LoadFrameString), from 47100.
inline constexpr UINT kIdsPropertyAttribute = 47100;
// From 47100 the ids rise by one per line up to 47270, go on at 47271 after the three PDF printer
// ids, and end at 47329. An id put in the middle would need a number out of sequence, as
// renumbering the rest would move every later text away from its translations.
inline constexpr UINT kIdsPropertyColor = 47101;
inline constexpr UINT kIdsPropertyConnection = 47102;
inline constexpr UINT kIdsPropertyStitchType = 47103;
inline constexpr UINT kIdsPropertyBorder = 47104;
inline constexpr UINT kIdsPropertyStartPoint = 47105;
inline constexpr UINT kIdsPropertyEndPoint = 47106;
inline constexpr UINT kIdsCommonPitchLabel = 47107;
inline constexpr UINT kIdsCommonMm = 47108;
inline constexpr UINT kIdsPropertyDivision = 47109;
inline constexpr UINT kIdsPropertyVertexAngle = 47110;
inline constexpr UINT kIdsCommonDeg = 47111;
inline constexpr UINT kIdsPropertyBalancedWidth = 47112;
inline constexpr UINT kIdsPropertyWidth = 47113;
inline constexpr UINT kIdsPropertyLeftWidth = 47114;
inline constexpr UINT kIdsPropertyRightWidth = 47115;
inline constexpr UINT kIdsPropertyZigzagPitch = 47116;
inline constexpr UINT kIdsPropertyZigzagPoint = 47117;
inline constexpr UINT kIdsPropertyCompensation = 47118;
inline constexpr UINT kIdsPropertyZigzagShape = 47119;
inline constexpr UINT kIdsPropertyProperty = 47120;
inline constexpr UINT kIdsCommonApply = 47121;
inline constexpr UINT kIdsCommonDefault = 47122;
inline constexpr UINT kIdsCommonClose = 47123;
inline constexpr UINT kIdsReferenceReference = 47124;
inline constexpr UINT kIdsReferenceFitSewingArea = 47125;
inline constexpr UINT kIdsSnapSnapSetting = 47126;
inline constexpr UINT kIdsSnapGrid = 47127;
inline constexpr UINT kIdsCommonOutline = 47128;
inline constexpr UINT kIdsSnapPoint = 47129;
inline constexpr UINT kIdsCodeSettingCodeSetting = 47130;
inline constexpr UINT kIdsCodeSettingShowAllCodes = 47131;
inline constexpr UINT kIdsCodeSettingShowSelectedMachineSCodes = 47132;
inline constexpr UINT kIdsCodeSettingCodeList = 47133;
inline constexpr UINT kIdsCodeSettingSelectedCodeList = 47134;
inline constexpr UINT kIdsCodeSettingPresserFootHeightUTP = 47135;
inline constexpr UINT kIdsCodeSettingOptionNo = 47136;
inline constexpr UINT kIdsCodeSettingSpeed = 47137;
inline constexpr UINT kIdsCodeSettingX100StiMin = 47138;
inline constexpr UINT kIdsCodeSettingAbsoluteTension = 47139;
inline constexpr UINT kIdsSequenceSequence = 47140;
inline constexpr UINT kIdsSequencePosition = 47141;
// Not the same entry as kIdsAutoSequenceAutoSequence (47152), although the names differ only in
// their prefix.
inline constexpr UINT kIdsSequenceAutoSequence = 47142;
inline constexpr UINT kIdsSequenceSwapStartEndPoint = 47143;
inline constexpr UINT kIdsSequenceManualSequence = 47144;
inline constexpr UINT kIdsCommonOK = 47145;
inline constexpr UINT kIdsCommonCancel = 47146;
inline constexpr UINT kIdsGridlineGridlineSetting = 47147;
inline constexpr UINT kIdsGridlineColor = 47148;
inline constexpr UINT kIdsGridlineMaintainAspectRatio = 47149;
inline constexpr UINT kIdsAutoSequenceSelectTypeOfSorting = 47150;
inline constexpr UINT kIdsAutoSequenceSelectAll = 47151;
inline constexpr UINT kIdsAutoSequenceAutoSequence = 47152;
inline constexpr UINT kIdsDesignInfoDesignInformation = 47153;
inline constexpr UINT kIdsDesignInfoGeneral = 47154;
inline constexpr UINT kIdsDesignInfoNumberOfCodes = 47155;
inline constexpr UINT kIdsDesignInfoParameters = 47156;
inline constexpr UINT kIdsDesignInfoMaximumStitchLength = 47157;
inline constexpr UINT kIdsDesignInfoMinimumStitchLength = 47158;
inline constexpr UINT kIdsDesignInfoMachine = 47159;
inline constexpr UINT kIdsDesignInfoEndCode = 47160;
inline constexpr UINT kIdsDesignInfoComment = 47161;
inline constexpr UINT kIdsDesignInfoDesignName = 47162;
inline constexpr UINT kIdsDesignInfoLastVersion = 47163;
inline constexpr UINT kIdsDesignInfoMaskSize = 47164;
inline constexpr UINT kIdsDesignInfoNumberOfFeeds = 47165;
inline constexpr UINT kIdsDesignInfoNumberOfNeedlePoints = 47166;
inline constexpr UINT kIdsDesignInfoModelName = 47167;
// Three ids name a sewing area: this one, kIdsCommonSewingArea (47188) and the status bar's
// kIdsStatusSewingArea (47056). Each is a separate entry with its own translations.
inline constexpr UINT kIdsDesignInfoSewingArea = 47168;
inline constexpr UINT kIdsDesignInfoOriginalPosition = 47169;
inline constexpr UINT kIdsDesignInfoMaximumNumberOfStitches = 47170;
// The twelve months are consecutive and in calendar order, so a month's id is 47170 plus its
// number: June, month 6, is 47176. Keep the run unbroken so that this holds.
inline constexpr UINT kIdsMonthJanuary = 47171;
inline constexpr UINT kIdsMonthFebruary = 47172;
inline constexpr UINT kIdsMonthMarch = 47173;
inline constexpr UINT kIdsMonthApril = 47174;
inline constexpr UINT kIdsMonthMay = 47175;
inline constexpr UINT kIdsMonthJune = 47176;
inline constexpr UINT kIdsMonthJuly = 47177;
inline constexpr UINT kIdsMonthAugust = 47178;
inline constexpr UINT kIdsMonthSeptember = 47179;
inline constexpr UINT kIdsMonthOctober = 47180;
inline constexpr UINT kIdsMonthNovember = 47181;
inline constexpr UINT kIdsMonthDecember = 47182;
inline constexpr UINT kIdsHoopSettingMachineModelSetting = 47183;
inline constexpr UINT kIdsHoopSettingMachineModelName = 47184;
inline constexpr UINT kIdsHoopSettingSortByMachineModelName = 47185;
inline constexpr UINT kIdsCommonPreview = 47186;
inline constexpr UINT kIdsHoopSettingChangeColor = 47187;
inline constexpr UINT kIdsCommonSewingArea = 47188;
inline constexpr UINT kIdsHoopSettingOtherArea = 47189;
inline constexpr UINT kIdsHoopSettingCenterLine = 47190;
inline constexpr UINT kIdsHoopSettingOriginalPosition = 47191;
inline constexpr UINT kIdsHoopSettingReset = 47192;
inline constexpr UINT kIdsHoopSettingReferencePoint = 47193;
inline constexpr UINT kIdsHoopSettingCenter = 47194;
inline constexpr UINT kIdsHoopSettingUpperLeft = 47195;
inline constexpr UINT kIdsHoopSettingStitches = 47196;
inline constexpr UINT kIdsInputOutlineInputOutlineStitchFeed = 47197;
inline constexpr UINT kIdsInputOutlineOpenOutline = 47198;
inline constexpr UINT kIdsInputOutlineCloseOutline = 47199;
inline constexpr UINT kIdsCommonAbsoluteCoordinate = 47200;
// Cut at 32 characters after its prefix, like the long names of the document's dialogs.
inline constexpr UINT kIdsCommonRelativeCoordinateFromThePreviou = 47201;
inline constexpr UINT kIdsCommonTheFirstReferencePoint = 47202;
inline constexpr UINT kIdsInputOutlineConfirm = 47203;
inline constexpr UINT kIdsCommonXMm = 47204;
inline constexpr UINT kIdsCommonYMm = 47205;
inline constexpr UINT kIdsInputPointInputPoint = 47206;
inline constexpr UINT kIdsInputPointLength = 47207;
inline constexpr UINT kIdsInputPointAngle = 47208;
inline constexpr UINT kIdsInputPointRelativeCoordinate = 47209;
inline constexpr UINT kIdsInputPointInputStitchNumber = 47210;
inline constexpr UINT kIdsCommonNumberOfStitchesLabel = 47211;
inline constexpr UINT kIdsOptionOptionSetting = 47212;
inline constexpr UINT kIdsCommonStitchLength = 47213;
inline constexpr UINT kIdsOptionMaximum = 47214;
inline constexpr UINT kIdsOptionMinimum = 47215;
inline constexpr UINT kIdsOptionMaximumLength = 47216;
inline constexpr UINT kIdsOptionTrace = 47217;
inline constexpr UINT kIdsOptionMargin = 47218;
inline constexpr UINT kIdsOptionScale = 47219;
inline constexpr UINT kIdsOptionAutoSaveMin = 47220;
inline constexpr UINT kIdsOptionLanguage = 47221;
inline constexpr UINT kIdsOptionImportExport = 47222;
inline constexpr UINT kIdsOptionXG855Port = 47223;
inline constexpr UINT kIdsOptionHFZ6Port = 47224;
inline constexpr UINT kIdsOptionBaudrate = 47225;
inline constexpr UINT kIdsOptionCFDrive = 47226;
inline constexpr UINT kIdsOptionExportROMFileAsMOTFormat = 47227;
inline constexpr UINT kIdsOptionDXFUnit = 47228;
inline constexpr UINT kIdsOptionInch = 47229;
inline constexpr UINT kIdsOptionCOM1 = 47230;
// The languages take 47231 to 47235 in an order that is not alphabetical, so the position of an id
// in this run says nothing about a sorted list.
inline constexpr UINT kIdsLanguageChinese = 47231;
inline constexpr UINT kIdsLanguageEnglish = 47232;
inline constexpr UINT kIdsLanguageJapanese = 47233;
inline constexpr UINT kIdsLanguageFrench = 47234;
inline constexpr UINT kIdsLanguageSpanish = 47235;
inline constexpr UINT kIdsPrintSetupPrintSetup = 47236;
inline constexpr UINT kIdsPrintSetupPrinter = 47237;
inline constexpr UINT kIdsPrintSetupName = 47238;
inline constexpr UINT kIdsPrintSetupProperties = 47239;
inline constexpr UINT kIdsPrintSetupPaper = 47240;
inline constexpr UINT kIdsPrintSetupSize = 47241;
inline constexpr UINT kIdsPrintSetupSource = 47242;
inline constexpr UINT kIdsPrintSetupOrientation = 47243;
inline constexpr UINT kIdsPrintSetupPortrait = 47244;
inline constexpr UINT kIdsPrintSetupLandscape = 47245;
inline constexpr UINT kIdsPrintSetupScale = 47246;
inline constexpr UINT kIdsPrintSetupActualSize = 47247;
inline constexpr UINT kIdsPrintSetupFitPaper = 47248;
inline constexpr UINT kIdsPrintSetupPrint = 47249;
inline constexpr UINT kIdsPrintSetupStatus = 47250;
inline constexpr UINT kIdsPrintSetupType = 47251;
inline constexpr UINT kIdsPrintSetupWhere = 47252;
inline constexpr UINT kIdsPrintSetupComment = 47253;
inline constexpr UINT kIdsPrintSetupHeader = 47254;
inline constexpr UINT kIdsPrintSetupPoints = 47255;
// From here to kIdsPrintSetupLargeCapacity the ids follow the Windows DMBIN paper source values 1
// to 11, so id minus 47255 gives the value: the tractor, 8, is 47263. It stops holding at the
// cassette, which is value 14 in Windows but has 47267 here, not 47269.
inline constexpr UINT kIdsPrintSetupOnlyOne = 47256;
inline constexpr UINT kIdsPrintSetupLower = 47257;
inline constexpr UINT kIdsPrintSetupMiddle = 47258;
inline constexpr UINT kIdsPrintSetupManual = 47259;
inline constexpr UINT kIdsPrintSetupEnvelope = 47260;
inline constexpr UINT kIdsPrintSetupEnvelopeManual = 47261;
inline constexpr UINT kIdsPrintSetupAutomaticallySelect = 47262;
inline constexpr UINT kIdsPrintSetupTractor = 47263;
inline constexpr UINT kIdsPrintSetupSmallFormat = 47264;
inline constexpr UINT kIdsPrintSetupLargeFormat = 47265;
inline constexpr UINT kIdsPrintSetupLargeCapacity = 47266;
inline constexpr UINT kIdsPrintSetupCassette = 47267;
inline constexpr UINT kIdsPrintSetupFormSource = 47268;
inline constexpr UINT kIdsPrintSetupCustom = 47269;
// Stands at the end, out of the order of the sources above: Windows gives DMBIN_UPPER the same
// value, 1, as DMBIN_ONLYONE, and the two have separate texts here.
inline constexpr UINT kIdsPrintSetupUpper = 47270;
// The PDF printer Print Setup lists beside the system's, named as the Print dialog names it.
inline constexpr UINT kIdsPrintSetupPdfPrinter = 47370;
// 47370 to 47372 lie apart from the other Print Setup ids, which end at 47270, because 47271 and
// the numbers after it belong to the Resize texts that follow.
inline constexpr UINT kIdsPrintSetupPdfType = 47371;
inline constexpr UINT kIdsPrintSetupPdfWhere = 47372;
inline constexpr UINT kIdsResizeResize = 47271;
inline constexpr UINT kIdsResizeSpecifyPitch = 47272;
inline constexpr UINT kIdsCommonMaintain = 47273;
inline constexpr UINT kIdsCommonStitchNumber = 47274;
inline constexpr UINT kIdsCommonPitch = 47275;
inline constexpr UINT kIdsResizeResizeBy = 47276;
inline constexpr UINT kIdsResizeSize = 47277;
inline constexpr UINT kIdsResizePercentage = 47278;
// A digit at the end of a name tells apart ids that would otherwise be spelled alike:
// kIdsResizeSize is 47277, this one 47279 and kIdsResizeSize3 47289. Each is an entry of its own,
// so they cannot stand in for one another.
inline constexpr UINT kIdsResizeSize2 = 47279;
inline constexpr UINT kIdsResizeWidth = 47280;
inline constexpr UINT kIdsResizeHeight = 47281;
inline constexpr UINT kIdsResizeMaintainAspectRatio = 47282;
inline constexpr UINT kIdsResizePercentage2 = 47283;
inline constexpr UINT kIdsResizeWhOle = 47284;
// Differs from kIdsResizeWidth (47280) only in the capital D. Both compile, so a slip in the case
// picks the other text without any message.
inline constexpr UINT kIdsResizeWiDth = 47285;
inline constexpr UINT kIdsResizeHeight2 = 47286;
// A second Apply entry beside kIdsCommonApply (47121); the two have separate numbers and so
// separate translations.
inline constexpr UINT kIdsCommonApplyKey = 47287;
inline constexpr UINT kIdsResizeReset = 47288;
inline constexpr UINT kIdsResizeSize3 = 47289;
inline constexpr UINT kIdsRotateRotate = 47290;
inline constexpr UINT kIdsRotateDirection = 47291;
inline constexpr UINT kIdsRotateClockwise = 47292;
// The capital O belongs to the name and has to be typed as it is.
inline constexpr UINT kIdsRotateCOunterclockwise = 47293;
inline constexpr UINT kIdsRotateAngle = 47294;
inline constexpr UINT kIdsRotateOffset = 47295;
inline constexpr UINT kIdsRotateLeftIn = 47296;
inline constexpr UINT kIdsRotateRightOut = 47297;
inline constexpr UINT kIdsRotateOffset2 = 47298;
inline constexpr UINT kIdsSearchSearch = 47299;
inline constexpr UINT kIdsSearchSearchBy = 47300;
inline constexpr UINT kIdsSearchStitchType = 47301;
inline constexpr UINT kIdsCommonStitch = 47302;
// Feed in the singular is 47303, while the plural kIdsSearchFeeds is 47314. One letter separates
// two valid ids, so check the number when using either.
inline constexpr UINT kIdsSearchFeed = 47303;
inline constexpr UINT kIdsSearchCode = 47304;
inline constexpr UINT kIdsSearchLessThan1mm = 47305;
inline constexpr UINT kIdsSearchSettingByUser = 47306;
inline constexpr UINT kIdsSearchFrom = 47307;
inline constexpr UINT kIdsSearchTo = 47308;
inline constexpr UINT kIdsSearchShowHide = 47309;
inline constexpr UINT kIdsSearchItems = 47310;
// As with the Resize names, the unusual capitals are part of the spelling: this is 47311, and
// kIdsSearchCode without them is 47304.
inline constexpr UINT kIdsSearchCoDes = 47311;
inline constexpr UINT kIdsSearchConnections = 47312;
inline constexpr UINT kIdsSearchImage = 47313;
inline constexpr UINT kIdsSearchFeeds = 47314;
inline constexpr UINT kIdsSearchSTitches = 47315;
inline constexpr UINT kIdsSearchOutlines = 47316;
inline constexpr UINT kIdsSearchSewingData = 47317;
inline constexpr UINT kIdsSearchStartEndPoint = 47318;
inline constexpr UINT kIdsSearchSelectDataType = 47319;
inline constexpr UINT kIdsSearchShowPunchPointsOfTheOutline = 47320;
inline constexpr UINT kIdsSearchShowSewingDataOfTheOutline = 47321;
inline constexpr UINT kIdsSewingDataListSewingDataList = 47322;
inline constexpr UINT kIdsSlowDrawSlowDraw = 47323;
inline constexpr UINT kIdsSlowDrawSpeed = 47324;
inline constexpr UINT kIdsSlowDrawProgress = 47325;
inline constexpr UINT kIdsSlowDrawCount = 47326;
inline constexpr UINT kIdsSlowDrawMarker = 47327;
// Apart from the other Gridline ids, 47147 to 47149, because it was given the next number at the
// end of the block and not one beside them.
inline constexpr UINT kIdsGridlineHorizontal = 47328;
// The highest number of the unbroken run. 47330 to 47369 are not named in this list, so a new tool
// window text can take 47330; past 47369 it would meet the PDF printer's ids.
inline constexpr UINT kIdsGridlineVertical = 47329;
