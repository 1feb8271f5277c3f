// Control and command ids of Kernel's windows.
#pragma once

// Kernel's icon: the program's, its windows' and its taskbar button's.
#define IDI_KERNEL 100

// frmCommands' child windows.
#define IDC_TOOLBAR1 1001
#define IDC_STATUSBAR1 1002
#define IDC_FRAME_ADD_SIMPLE 1003
#define IDC_FRAME_TREE_VIEW 1004
#define IDC_TREE_VIEW 1005
#define IDC_TREE_VIEW_NEW_GROUP 1006
#define IDC_CMB_TIPO_OP 1007
#define IDC_CMB_PARAMETRO 1008
#define IDC_FLASH 1009

// Toolbar1's buttons: IDB_TOOLBAR_FIRST + index - 1 for indexes 1 to 13.
#define IDB_TOOLBAR_FIRST 2001

// The pop-up menu of the commands tree.
#define IDM_INCREASE 3001
#define IDM_DECREASE 3002
#define IDM_VIEW_SHORTCUTS 3003
#define IDM_VIEW_SCHEDULED_TIMES 3004
#define IDM_SOUND_WARNING 3005
#define IDM_UNDO_DELETE 3006
// The menu's backup entries.
#define IDM_EXPORT_COMMANDS 3101
#define IDM_IMPORT_COMMANDS 3102

// The input box (IDD_INPUT_BOX).
#define IDD_INPUT_BOX 4001
#define IDC_INPUT_PROMPT 4002
#define IDC_INPUT_TEXT 4003

// frameAddSimple's controls.
#define IDC_TXT_MAIN_OBJECT 1010
#define IDC_CMD_GET_MAIN_OBJECT 1011
#define IDC_TXT_PARAMETER_TEXT 1012
#define IDC_CMD_GET_PARAMETER_TYPE 1013
#define IDC_TXT_CMD_FINAL 1014
#define IDC_CMD_CONSTRUIR 1015
#define IDC_CMD_CANCEL 1016
#define IDC_LBL_TIPO_OP 1017
#define IDC_LBL_MAIN_OBJECT 1018
#define IDC_LBL_PARAMETRO 1019
#define IDC_LBL_PARAMETER_TEXT 1020
#define IDC_LBL_CMD_FINAL 1021
// The group editor's buttons in frameTreeView.
#define IDC_CMD_OK 1022
#define IDC_CMD_CANCEL_ADD 1023

// The shortcut dialogs (frmShortcut, frmShortcutEdit).
#define IDC_PICTURE1 5001
#define IDC_LBL_COMANDO 5002
#define IDC_MP 5003
#define IDC_CMD_SET 5004
// The schedule editor (frmSchedule).
#define IDC_FRAME1 5101
#define IDC_CLDR_DATA_INICIAL 5102
#define IDC_LIST_HOUR 5103
#define IDC_LIST_MINUTE 5104
#define IDC_CLDR_DATA_FINAL 5105
#define IDC_LIST_INTERVAL_HOUR 5106
#define IDC_LIST_INTERVAL_MINUTE 5107
#define IDC_CHK_FOREVER 5108
#define IDC_LIST_TOTAL_DAY 5109
#define IDC_LIST_TOTAL_HOUR 5110
#define IDC_LIST_TOTAL_MINUTE 5111
#define IDC_SCHEDULE_OK 5112
#define IDC_SCHEDULE_CANCEL 5113
#define IDC_SCHEDULE_REMOVE 5114
#define IDC_SCHEDULE_ADVANCED 5115
#define IDC_SCHEDULE_FLASH 5116
#define IDC_SCHEDULE_LABEL_FIRST 5121  // the labels, in the order the form lays them out
// The resource wizard (dlgWizard).
#define IDC_WIZ_LABEL2 5201
#define IDC_WIZ_TXT_REFERENCE 5202
#define IDC_WIZ_LABEL1 5203
#define IDC_WIZ_TXT_CMD_FINAL 5204
#define IDC_WIZ_FRM_ACTION 5205
#define IDC_WIZ_CHK_PARAM 5206
#define IDC_WIZ_CHK_SCHEDULE 5207
#define IDC_WIZ_CHK_KEYS 5208
#define IDC_WIZ_CMD_REGISTER 5209
#define IDC_WIZ_CMD_CANCEL 5210
#define IDC_WIZ_FLASH 5211
