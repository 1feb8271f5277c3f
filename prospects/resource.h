// Control and command ids of Prospects' window.
#pragma once

// Prospects' icon: the program's, its window's and its taskbar button's.
#define IDI_PROSPECTS 100

// frmDataGrid's child windows.
#define IDC_GRID 1001               // DBGrid1
#define IDC_FRAME_ASK 1002          // Frame1
#define IDC_FRAME_CLEAN 1003        // Frame2
#define IDC_FRAME_FILTER 1004       // Frame3
#define IDC_FILTER_LABEL 1005       // Label1
#define IDC_FILTER 1006             // txtCommandContains
#define IDC_ACTIVATE 1007           // cmdDelete
#define IDC_ACTIVATE_PARAMETRIZE 1008  // cmdActParameter
#define IDC_HIDE 1009               // cmdEdit
#define IDC_UNHIDE 1010             // Command1
#define IDC_ASK_BEFORE_ACTIVATION 1011  // chkAskBeforeDel
#define IDC_DELETE_ALL_ON_EXIT 1012     // chkClean
#define IDC_ADD_START_MENU 1013         // "Add Start-menu programs"

// The grid's pop-up menu.
#define IDM_INCREASE 2001
#define IDM_DECREASE 2002
#define IDM_ADD_START_MENU 2003
