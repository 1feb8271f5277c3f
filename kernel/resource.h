// Control and command ids of Kernel's windows.
#pragma once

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
