/*
 * Gives the editor's commands and tool cursors fixed numbers as typed compile-time constants,
 * which can serve as case labels and table keys. Commands occupy two bands, 57606 to 57644 and
 * 32771 to 32885, while cursors lie between 141 and 204, so the two sorts never share a value.
 * Within the commands the groups follow subject, not number: values of one group are scattered
 * among those of others. A new command therefore needs a value checked against the whole list, and
 * code must not recognise a group by a numeric range.
 */
#pragma once

#include "platform/WinTypes.h"

// Command ids of the editor view's menus and tool bars, and the cursor resources the
// view's tools show. A command is its id everywhere: menus, shortcuts, the command
// states (CSetState) and the main frame's table.

// Edit.
inline constexpr UINT ID_EDIT_UNDO = 57643;
inline constexpr UINT ID_EDIT_REDO = 57644;
// Undo, redo, cut, copy, paste and select all carry the values MFC gives its standard commands of
// the same names, so they should not be renumbered to fit the others.
inline constexpr UINT ID_EDIT_CUT = 57635;
inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_EDIT_PASTE = 57637;
// Insert, delete, duplicate and search are the editor's own and come from the lower band, so "is
// an edit command" cannot be tested by the 57xxx values.
inline constexpr UINT ID_EDIT_INSERT = 32862;
inline constexpr UINT ID_EDIT_DELETE = 32777;
inline constexpr UINT ID_EDIT_DUPLICATE = 32778;
inline constexpr UINT ID_EDIT_SELECT_ALL = 57642;
inline constexpr UINT ID_EDIT_SEARCH = 32779;

// View and tool windows.
inline constexpr UINT ID_VIEW_ZOOM_IN = 32845;
// Far from its counterpart: zooming in is 32845, and the values between the two belong to many
// other groups.
inline constexpr UINT ID_VIEW_ZOOM_OUT = 32781;
inline constexpr UINT ID_VIEW_ACTUAL_SIZE = 32783;
inline constexpr UINT ID_VIEW_FIT_TO_WINDOW = 32784;
inline constexpr UINT ID_VIEW_FIT_SEWING_AREA = 32785;
inline constexpr UINT ID_VIEW_GRIDLINES = 32786;
inline constexpr UINT ID_VIEW_REFERENCE_WINDOW = 32787;
inline constexpr UINT ID_VIEW_PSEUDO_3D = 32788;
inline constexpr UINT ID_VIEW_SHOW_HIDE = 32790;
inline constexpr UINT ID_VIEW_SNAP_SETTING = 32791;
inline constexpr UINT ID_VIEW_PROPERTY = 32792;
// Sits directly after ID_TOOL_PATTERN (32810), outside the run that the neighbouring view commands
// use.
inline constexpr UINT ID_VIEW_CODE = 32811;
inline constexpr UINT ID_VIEW_SEQUENCE_WINDOW = 32846;

// Help.
inline constexpr UINT ID_HELP_HELP = 32875;

// File commands of the view.
inline constexpr UINT ID_FILE_READ_MACHINE_MEDIA = 32772;
inline constexpr UINT ID_FILE_WRITE_MACHINE_MEDIA = 32773;
inline constexpr UINT ID_FILE_READ_ROM = 32774;
inline constexpr UINT ID_FILE_WRITE_ROM = 32775;
// Image > Import From File...
inline constexpr UINT ID_FILE_IMPORT = 32856;
// A separate command from ID_FILE_IMPORT, with its own value; the similar names are easy to swap,
// and the compiler would accept either.
inline constexpr UINT ID_FILE_IMPORT_DESIGN = 32771;
inline constexpr UINT ID_FILE_DESIGN_INFO = 32776;
// Another MFC standard value, the only file command here in the upper band.
inline constexpr UINT ID_FILE_PRINT_SETUP = 57606;

// Tools.
inline constexpr UINT ID_TOOL_SELECT = 32793;
inline constexpr UINT ID_TOOL_SELECT_PUNCH_POINT = 32794;
inline constexpr UINT ID_TOOL_SELECT_POINT = 32795;
inline constexpr UINT ID_TOOL_CONTINUE = 32796;
inline constexpr UINT ID_TOOL_SYMMETRY = 32797;
inline constexpr UINT ID_TOOL_STITCH = 32799;
inline constexpr UINT ID_TOOL_FEED = 32800;
// The eight shapes from here to the ellipse run without a gap from 32801 to 32808, but they are
// not all the shapes: smooth arc, close and baste have values from 32860 up.
inline constexpr UINT ID_SHAPE_STRAIGHT_LINE = 32801;
inline constexpr UINT ID_SHAPE_SPLINE = 32802;
inline constexpr UINT ID_SHAPE_ARC = 32803;
inline constexpr UINT ID_SHAPE_RECTANGLE = 32804;
inline constexpr UINT ID_SHAPE_POLYGON = 32805;
inline constexpr UINT ID_SHAPE_CIRCLE = 32806;
inline constexpr UINT ID_SHAPE_CENTER_CIRCLE = 32807;
inline constexpr UINT ID_SHAPE_ELLIPSE = 32808;
inline constexpr UINT ID_TOOL_TRACE = 32809;
inline constexpr UINT ID_TOOL_PATTERN = 32810;
inline constexpr UINT ID_TOOL_TRIM = 32832;
inline constexpr UINT ID_TOOL_MEASURE = 32852;
inline constexpr UINT ID_TOOL_SLOW_DRAW = 32851;
inline constexpr UINT ID_TOOL_OPTION_SETTING = 32854;
inline constexpr UINT ID_TOOL_MACHINE_MODEL_SETTING = 32855;
inline constexpr UINT ID_TOOL_GRIDLINE_SETTING = 32864;
inline constexpr UINT ID_SHAPE_SMOOTH_ARC = 32860;
inline constexpr UINT ID_SHAPE_CLOSE = 32861;
inline constexpr UINT ID_SHAPE_BASTE = 32867;

// Stitch generation.
inline constexpr UINT ID_STITCH_GENERATE_ALL = 32847;
inline constexpr UINT ID_STITCH_GENERATE_SELECT = 32848;
inline constexpr UINT ID_STITCH_CLEAR_ALL = 32849;
inline constexpr UINT ID_STITCH_CLEAR_STITCH = 32850;
// Not next to the other clearing commands: 32849 and 32850 are followed by ID_TOOL_SLOW_DRAW at
// 32851, so a range over the clears would miss this one.
inline constexpr UINT ID_STITCH_CLEAR_OUTLINE = 32877;

// Modify.
inline constexpr UINT ID_MODIFY_CHANGE_DATA_TYPE = 32812;
inline constexpr UINT ID_MODIFY_DIVIDE = 32814;
inline constexpr UINT ID_MODIFY_CONNECT = 32815;
inline constexpr UINT ID_MODIFY_SMOOTH = 32816;
inline constexpr UINT ID_MODIFY_CUSP = 32817;
inline constexpr UINT ID_MODIFY_RESIZE = 32818;
// The rotations are split: 32820 to 32824 here, 32826 and 32829 below, and 32868 to 32873 near the
// end of the group. A test from P30 to P180 would leave out P45.
inline constexpr UINT ID_MODIFY_ROTATE_P30 = 32820;
inline constexpr UINT ID_MODIFY_ROTATE_P60 = 32821;
inline constexpr UINT ID_MODIFY_ROTATE_P90 = 32822;
inline constexpr UINT ID_MODIFY_ROTATE_P180 = 32823;
inline constexpr UINT ID_MODIFY_ROTATE_OTHER = 32824;
inline constexpr UINT ID_MODIFY_ROTATE_BY_POINT = 32826;
inline constexpr UINT ID_MODIFY_FLIP_VERTICALLY = 32828;
inline constexpr UINT ID_MODIFY_ROTATE_BY_DRAG = 32829;
inline constexpr UINT ID_MODIFY_FLIP_HORIZONTALLY = 32830;
inline constexpr UINT ID_MODIFY_FLIP_BY_REFERENCE_LINE = 32831;
inline constexpr UINT ID_MODIFY_OFFSET = 32833;
inline constexpr UINT ID_MODIFY_COPY_TO = 32834;
inline constexpr UINT ID_MODIFY_MOVE_TO = 32835;
inline constexpr UINT ID_MODIFY_PIVOT = 32836;
inline constexpr UINT ID_MODIFY_MIRROR_COPY = 32837;
inline constexpr UINT ID_MODIFY_SWAP_START_END = 32838;
// Six alignments are consecutive, 32839 to 32844; ID_MODIFY_ALIGN_ORIGIN is 32874 and has to be
// named separately.
inline constexpr UINT ID_MODIFY_ALIGN_LEFT = 32839;
inline constexpr UINT ID_MODIFY_ALIGN_RIGHT = 32840;
inline constexpr UINT ID_MODIFY_ALIGN_TOP = 32841;
inline constexpr UINT ID_MODIFY_ALIGN_BOTTOM = 32842;
inline constexpr UINT ID_MODIFY_ALIGN_CENTER = 32843;
inline constexpr UINT ID_MODIFY_ALIGN_SEWING_AREA_CENTER = 32844;
inline constexpr UINT ID_MODIFY_ADD_PUNCH_POINT = 32863;
inline constexpr UINT ID_MODIFY_ROTATE_P45 = 32868;
inline constexpr UINT ID_MODIFY_ROTATE_M30 = 32869;
inline constexpr UINT ID_MODIFY_ROTATE_M45 = 32870;
inline constexpr UINT ID_MODIFY_ROTATE_M60 = 32871;
inline constexpr UINT ID_MODIFY_ROTATE_M90 = 32872;
inline constexpr UINT ID_MODIFY_ROTATE_M180 = 32873;
inline constexpr UINT ID_MODIFY_ALIGN_ORIGIN = 32874;
inline constexpr UINT ID_MODIFY_SET_START_END = 32879;
inline constexpr UINT ID_MODIFY_ADD_POINT = 32882;
inline constexpr UINT ID_MODIFY_GENERATE_BY_STITCH_NUMBER = 32883;
inline constexpr UINT ID_MODIFY_CONCATENATE = 32885;

// Cursor resources of the view's tools.
inline constexpr UINT IDC_ZOOM_OUT = 141;
// Cursor numbers name resources, so changing one here without the resource makes it name another
// cursor or none. Both sorts are plain UINT: passing ID_SHAPE_ARC (32803) where IDC_ARC (160) is
// meant compiles without complaint.
inline constexpr UINT IDC_ZOOM_IN = 142;
inline constexpr UINT IDC_SELECT = 151;
inline constexpr UINT IDC_TRACE = 152;
inline constexpr UINT IDC_MEASURE = 153;
inline constexpr UINT IDC_FEED = 156;
inline constexpr UINT IDC_STITCH = 157;
inline constexpr UINT IDC_ROTATE = 158;
inline constexpr UINT IDC_ARC = 160;
inline constexpr UINT IDC_CIRCLE = 162;
inline constexpr UINT IDC_SPLINE = 163;
inline constexpr UINT IDC_ELLIPSE = 164;
inline constexpr UINT IDC_STRAIGHT_LINE = 165;
inline constexpr UINT IDC_POLYGON = 166;
inline constexpr UINT IDC_RECTANGLE = 167;
inline constexpr UINT IDC_CENTER_CIRCLE = 172;
inline constexpr UINT IDC_REFERENCE_LINE = 174;
inline constexpr UINT IDC_PIVOT = 178;
inline constexpr UINT IDC_CONNECT = 186;
inline constexpr UINT IDC_ROTATE_CENTER = 188;
// The picking loops' own cursors, set by the loops themselves: Add Point picking and
// Generate By Stitch Number picking.
inline constexpr UINT IDC_ADD_POINT = 203;
inline constexpr UINT IDC_STITCH_NUMBER = 204;
