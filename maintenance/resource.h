// Control, menu and string ids of Maintenance's windows.
#pragma once

// Maintenance's icon: the program's and its two windows' (the grid and the
// batch editor).
#define IDI_MAINTENANCE 100

// frmDataGrid's child windows.
#define IDC_GRID 1001               // DBGrid1
#define IDC_FRAME_ACTIONS 1002      // Frame1
#define IDC_FRAME_CONFIRM 1003      // Frame2
#define IDC_FRAME_FILTER 1004       // frmFilter
#define IDC_EDIT 1005               // cmdEdit
#define IDC_ALTER 1006              // cmdActParameter
#define IDC_EXECUTE 1007            // cmdRun
#define IDC_SCHEDULE 1008           // Command1
#define IDC_DELETE 1009             // cmdDelete
#define IDC_ASK_BEFORE_DEL 1010     // chkAskBeforeDel
#define IDC_COMMAND_LABEL 1011      // Label1
#define IDC_COMMAND_CONTAINS 1012   // txtCommandContains
#define IDC_SHORTCUT_LABEL 1013     // Label2
#define IDC_SHORTCUT_CONTAINS 1014  // txtShortcutContains

// frmBatchEdit's grid.
#define IDC_BATCH_GRID 1101         // DBGrid1

// The grids' pop-up menus.
#define IDM_INCREASE 2001
#define IDM_DECREASE 2002

// The string table.
#define IDS_COLUMN_COMMAND 101
#define IDS_COLUMN_SHORTCUT 102
#define IDS_COLUMN_LAST_EXECUTION 103
#define IDS_COLUMN_REFERENT_TO 104
#define IDS_EDIT 105
#define IDS_ALTER 106
#define IDS_EXECUTE 107
#define IDS_SCHEDULE 108
#define IDS_DELETE 109
#define IDS_CONFIRMATION_BOX 110
#define IDS_COMMAND_CONTAINS 111
#define IDS_SHORTCUT_CONTAINS 112
#define IDS_ASK_DELETE 113
#define IDS_CONFIRMATION 114
#define IDS_ASK_EXECUTE 115
#define IDS_ASK_SCHEDULE 116
#define IDS_CRITICAL_ERROR 117
#define IDS_REFUSED_VALUE 118
#define IDS_ASK_ALTER 119
#define IDS_ASK_EDIT 120
#define IDS_RESOURCE_FOR_COMMAND 121
#define IDS_NO_LONGER_AVAILABLE 122
#define IDS_GROUP_NOT_PARAMETRIZED 123
