// The numbers of the main window's commands, controls and resources. Menu actions and toolbar
// buttons carry their command number, so every source of a command reaches one dispatcher.
#pragma once

// Commands.
inline constexpr int ID_FIND = 32772;
inline constexpr int ID_FIND_PREVIOUS = 32774;
inline constexpr int ID_FIND_NEXT = 32775;
inline constexpr int ID_SCAN_DISK = 32779;
inline constexpr int ID_EXIT = 32780;
inline constexpr int ID_ABOUT = 32781;
inline constexpr int ID_RECOVER = 32783;
inline constexpr int ID_PREVIEW = 32792;
inline constexpr int ID_FILE_TYPES = 32833;
inline constexpr int ID_HELP_CONTENTS = 32834;
inline constexpr int ID_HELP = 0xE146; // F1: the framework's help command, which has no help behind it

inline constexpr int ID_LANGUAGE_GERMAN = 32810;
inline constexpr int ID_LANGUAGE_ITALIAN = 32811;
inline constexpr int ID_LANGUAGE_RUSSIAN = 32812;
inline constexpr int ID_LANGUAGE_SPANISH = 32813;
inline constexpr int ID_LANGUAGE_ENGLISH = 32815;
inline constexpr int ID_LANGUAGE_FRENCH = 32826;
inline constexpr int ID_LANGUAGE_JAPANESE = 32827;
inline constexpr int ID_LANGUAGE_PORTUGUESE = 32829;
inline constexpr int ID_LANGUAGE_CHINESE = 32830;
inline constexpr int ID_LANGUAGE_KOREAN = 32831;

inline constexpr int IDM_ABOUTBOX = 16; // the system menu's About item (not offered on Linux)

// Controls of the main window.
inline constexpr int IDC_DRIVE_TREE = 1000;
inline constexpr int IDC_INFO_PANEL = 1028;
inline constexpr int IDC_RESULT_TREE = 1036;
inline constexpr int IDC_RESULT_LIST = 1037;
inline constexpr int IDC_TAB_PLACEHOLDER = 1146; // only its rectangle is used: it places the tab bar
inline constexpr int IDC_TAB_BAR = 3001;
inline constexpr int AFX_IDW_TOOLBAR = 0xE800;
inline constexpr int AFX_IDW_STATUS_BAR = 0xE801;
inline constexpr int ID_INDICATOR_STRETCH = 1101; // status pane 0
inline constexpr int ID_INDICATOR_COUNT = 1102;   // status panes 1 and 2

// Resources.
inline constexpr int IDD_MAIN_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;       // the program icon
inline constexpr int IDR_RESULT_MENU = 129;     // context menu of the result views
inline constexpr int IDR_MAIN_MENU = 133;       // the menu bar
inline constexpr int IDR_TOOLBAR = 137;
inline constexpr int IDR_DRIVE_MENU = 141;      // context menu of the drive tree
inline constexpr int IDR_ACCELERATORS = 142;
