#pragma once

#include <array>
#include <string_view>

namespace brelix {

inline constexpr int kNameListCount = 10;  // lists 0..9, one per block
inline constexpr int kMenuListSlots = 11;  // MenuItemCount and MenuHide rows 0..10
inline constexpr int kMenuItemSlots = 200;

// The parameter-name list of each block: item name, offset, item name,
// offset, ... (offsets decimal or "&H" hexadecimal).
extern const std::array<std::string_view, kNameListCount> kNameLists;

struct NameListItem {
  std::string_view name;
  std::string_view offset;  // as the list writes it
};

// Item j of list k; empty fields when there is no such item.
NameListItem NameListItemAt(int k, int j);

}  // namespace brelix
