// Options as menu items: ids in both menus, captions and check marks.
#include <gtest/gtest.h>

#include <set>

#include "sentrix/app/core/option_items.h"

namespace sentrix {
namespace {

KeyHelpTexts TestKeyHelp() {
  return BuildKeyHelpTexts("<Ctr+Shift+", {"Insert> a", "Numpad Divide (/)> b", "Numpad Multiply (*)> c",
                                           "Numpad Plus (+)> d", "Numpad Minus (-)> e"});
}

TEST(AppOptionItems, KeyHelpTextsJoinPrefixAndEnding) {
  const KeyHelpTexts texts = TestKeyHelp();
  EXPECT_EQ(texts[0], "<Ctr+Shift+Insert> a");
  EXPECT_EQ(texts[1], "<Ctr+Shift+Numpad Divide (/)> b");
  EXPECT_EQ(texts[4], "<Ctr+Shift+Numpad Minus (-)> e");
}

TEST(AppOptionItems, IdsOfBothMenus) {
  struct Case {
    Option option;
    unsigned windowId, trayId;
  };
  const Case cases[] = {
      {Option::OnStartup, 0, 32824},       {Option::keyboardAnim, 0, 32823}, {Option::BeepOn, 32774, 32795},
      {Option::DragDrop, 32809, 32810},    {Option::AltInsert, 32806, 32808}, {Option::AltPlus, 32778, 32796},
      {Option::AltMinus, 32779, 32797},    {Option::AltMultiply, 32780, 32798},
      {Option::AltDivide, 32781, 32799},   {Option::ThemeActive, 0, 32815},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(OptionName(c.option));
    const OptionItem* item = OptionItemOf(c.option);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->windowId, c.windowId);
    EXPECT_EQ(item->trayId, c.trayId);
    EXPECT_EQ(OptionItemOfCommand(c.trayId), item);
    if (c.windowId) {
      EXPECT_EQ(OptionItemOfCommand(c.windowId), item);
    }
  }
  EXPECT_EQ(OptionItemOf(Option::hasRegSuccess), nullptr);
}

TEST(AppOptionItems, OtherIdsAreNoOptionItems) {
  for (unsigned id : {0u, 104u, 105u, 32771u, 32773u, 32776u, 32793u, 32805u, 65531u})
    EXPECT_EQ(OptionItemOfCommand(id), nullptr) << id;
}

TEST(AppOptionItems, CaptionsAndChecks) {
  struct Case {
    Option option;
    bool on;
    const char* caption;
  };
  const Case cases[] = {
      {Option::OnStartup, true, "&Runs on Startup ON"},
      {Option::OnStartup, false, "&Runs on Startup OFF"},
      {Option::keyboardAnim, true, "&Keyboard Animation On"},
      {Option::keyboardAnim, false, "&Keyboard Animation Off"},
      {Option::BeepOn, true, "&Shortcut Key Sound On"},
      {Option::BeepOn, false, "&Shortcut Key Sound Off"},
      {Option::ThemeActive, true, "Theme On"},
      {Option::ThemeActive, false, "Theme Off"},
      {Option::DragDrop, true, "Drag and Drop to Bottom of Desktop"},
      {Option::DragDrop, false, "Drag and Drop to Bottom of Desktop"},
      {Option::AltInsert, true, "<Ctr+Shift+Insert> a"},
      {Option::AltDivide, false, "<Ctr+Shift+Numpad Divide (/)> b"},
      {Option::AltMultiply, true, "<Ctr+Shift+Numpad Multiply (*)> c"},
      {Option::AltPlus, false, "<Ctr+Shift+Numpad Plus (+)> d"},
      {Option::AltMinus, true, "<Ctr+Shift+Numpad Minus (-)> e"},
  };
  const KeyHelpTexts keyHelp = TestKeyHelp();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(OptionName(c.option)) + (c.on ? " on" : " off"));
    const ItemState state = ItemStateOf(c.option, c.on, keyHelp);
    EXPECT_EQ(state.caption, c.caption);
    EXPECT_EQ(state.checked, c.on);
  }
}

TEST(AppOptionItems, EveryIdBelongsToOneItem) {
  std::set<unsigned> ids;
  size_t count = 0;
  for (const OptionItem& item : OptionItems()) {
    for (unsigned id : {item.windowId, item.trayId}) {
      if (!id) continue;
      ids.insert(id);
      ++count;
    }
  }
  EXPECT_EQ(ids.size(), count);
}

}  // namespace
}  // namespace sentrix
