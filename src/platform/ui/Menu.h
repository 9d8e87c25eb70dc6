#pragma once
// Popup menus built at run time: items with command ids, submenus, greying and check marks by
// command id (searching submenus) or by position. A dialog tracks one with TrackPopupMenu.
#include <memory>
#include <string>
#include <vector>

namespace ui {

enum : unsigned {
    MF_STRING = 0x0,
    MF_ENABLED = 0x0,
    MF_BYCOMMAND = 0x0,
    MF_UNCHECKED = 0x0,
    MF_GRAYED = 0x1,
    MF_DISABLED = 0x2,
    MF_CHECKED = 0x8,
    MF_POPUP = 0x10,
    MF_BYPOSITION = 0x400,
    MF_SEPARATOR = 0x800,
};
// GetMenuState's answer for an item that does not exist.
constexpr unsigned kNoMenuItem = 0xFFFFFFFFu;

class Menu {
  public:
    struct Item {
        unsigned flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
        int id = 0;
        std::string text;
        std::unique_ptr<Menu> popup;
    };

    Menu() = default;
    Menu(Menu&&) = default;
    Menu& operator=(Menu&&) = default;
    Menu(const Menu& other) { *this = other; }
    Menu& operator=(const Menu& other);

    void AppendMenu(unsigned flags, int id, const std::string& text);
    void AppendSeparator() { AppendMenu(MF_SEPARATOR, 0, {}); }
    // Appends a submenu (a copy of `sub`) and returns it for filling.
    Menu& AppendPopup(const std::string& text, const Menu& sub = {}, unsigned flags = 0);
    bool DeleteMenu(int idOrPos, unsigned by);
    void DestroyMenu() { items_.clear(); }

    // Previous state (MF_GRAYED/MF_DISABLED bits) or kNoMenuItem. MF_BYCOMMAND searches submenus.
    unsigned EnableMenuItem(int idOrPos, unsigned flags);
    unsigned CheckMenuItem(int idOrPos, unsigned flags);
    unsigned GetMenuState(int idOrPos, unsigned by) const;
    bool ModifyMenu(int idOrPos, unsigned by, int newId, const std::string& text);
    std::string GetMenuString(int idOrPos, unsigned by) const;

    int GetMenuItemCount() const { return static_cast<int>(items_.size()); }
    int GetMenuItemID(int pos) const;  // -1 for a submenu, 0 for a separator or outside
    Menu* GetSubMenu(int pos);
    const Menu* GetSubMenu(int pos) const;
    const std::vector<Item>& Items() const { return items_; }

    // The item with this command id anywhere in the tree, or nullptr.
    const Item* FindCommand(int id) const;
    // True when the command exists and can be chosen (not greyed, not disabled).
    bool IsCommandEnabled(int id) const;

  private:
    Item* Locate(int idOrPos, unsigned by);
    const Item* Locate(int idOrPos, unsigned by) const;
    std::vector<Item> items_;
};

}  // namespace ui
