// The nodes of Kernel's two trees. Each node keeps its command's id and
// bare text beside the label, so that no action ever reads a command back
// out of a decorated label. A group's members are inserted when the group
// is first expanded, so that a large store loads in the time of its top
// level, and a group met again among its own ancestors shows no members.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <deque>
#include <string>

#include "kernel/core/command_tree.h"

namespace kernel {

struct TreeNode {
  int64_t id = 0;
  int type = 0;
  std::string text;   // the bare command text
  std::string label;  // as shown
};

// The two node images.
enum TreeImage { kImageSimple = 0, kImageGroup = 1 };
// The image list of both trees (the "AddSimple" and "AddGroup" pictures),
// drawn for the given DPI. The caller owns it.
HIMAGELIST CreateTreeImages(UINT dpi);

class TreeNodes {
 public:
  void Attach(HWND tree) { tree_ = tree; }
  HWND hwnd() const { return tree_; }

  // Removes every node.
  void Clear();
  // Every command of `data` at the top level, with the redraw off.
  void LoadTop(const CommandTree& data);
  // Adds a node for `command` as the last child of `parent` (TVI_ROOT for
  // the top level); a group with members gets a button and its members
  // when expanded.
  HTREEITEM Add(HTREEITEM parent, const TreeNode& command, const CommandTree& data);
  // TVN_ITEMEXPANDING: inserts a group's members the first time.
  void Expanding(HTREEITEM item, const CommandTree& data);

  const TreeNode* NodeOf(HTREEITEM item) const;
  HTREEITEM Selected() const;
  HTREEITEM Parent(HTREEITEM item) const;
  HTREEITEM FirstChild(HTREEITEM item) const;
  HTREEITEM Next(HTREEITEM item) const;
  // The top-level node of a command, or null.
  HTREEITEM FindTop(int64_t id) const;
  int Count() const;

 private:
  bool AmongAncestors(HTREEITEM item, int64_t id) const;
  HWND tree_ = nullptr;
  std::deque<TreeNode> nodes_;  // addresses stay put: each node's lParam points here
};

TreeNode NodeOfCommand(const TreeCommand& c);

}  // namespace kernel
