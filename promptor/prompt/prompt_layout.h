// Layout of the prompt window, in twips (1440 per inch), and its fixed
// texts. Shared by the window and the logic that places the candidate list.
#pragma once

namespace promptor::prompt::layout {

inline constexpr int kClientWidth = 10380;
inline constexpr int kClientHeight = 1860;

inline constexpr int kCommandLeft = 90, kCommandTop = 30, kCommandWidth = 10185, kCommandHeight = 315;
inline constexpr int kRunLeft = 9330, kRunTop = 540, kRunWidth = 945, kRunHeight = 315;
inline constexpr int kWordsLeft = 90, kWordsTop = 360, kWordsWidth = 2505;
inline constexpr int kWordRowHeight = 240;
inline constexpr int kTipLeft = 6390, kTipTop = 1380, kTipWidth = 3945, kTipHeight = 315;
inline constexpr int kLabelLeft = 90, kLabelTop = 1110, kLabelWidth = 6200, kLabelHeight = 600;

// The candidate list follows the caret by this much per character, and
// stops where its right edge meets the text box's.
inline constexpr int kCaretStep = 120;
inline constexpr int kMaxWordsOffset = kCommandWidth - kWordsWidth;

// Font sizes in hundredths of a point.
inline constexpr int kCommandFontSize = 975;

}  // namespace promptor::prompt::layout

namespace promptor::prompt::texts {

inline constexpr const char* kWindowClass = "ThunderRT6FormDC";
inline constexpr const char* kWindowTitle = "Orvane Prompt";
inline constexpr const char* kRunCaption = "Run";
inline constexpr const char* kStartTip = "Tips";
inline constexpr const char* kTypingTip =
    "Press <Tab> or <Enter> to complete the word - Press <Up> or <Down> to choose from the list"
    "                                           ";
inline constexpr const char* kListTip =
    "Press <Tab> or <Enter> to complete the word - Press <Left> or <Backspace> to continue typing"
    "                                           ";
inline constexpr const char* kRunTip = "Press <Enter> to run it";
inline constexpr const char* kNoCommand = "Command does not exist";
inline constexpr const char* kMessageTitle = "Orvane";
inline constexpr const char* kF2Panel = "<F2> switches to list and back";
inline constexpr const char* kKeysLabel =
    "Use these keys to control Orvane Prompt : <Up> ,<Down> ,<Left> ,<Tab> ,<Enter>, <Bakspace>  to manipulate "
    "and <Esc> to exit";

}  // namespace promptor::prompt::texts
