/*
 * Keeps a menu as a vector of items, each owning its submenu through a unique pointer, so copying
 * a menu copies the whole tree. Calls taking idOrPos go through Locate: with MF_BYPOSITION they
 * index this level only, otherwise FindCommand searches depth first, into submenus, for the first
 * non-separator command with that id. Enabling, checking and modifying rewrite only their own
 * state bits and report the old bits or kNoMenuItem.
 */
#include "platform/ui/Menu.h"

namespace ui {

// Builds the copy in a separate vector, cloning each submenu through the copy constructor, and
// puts it in place only once it is complete.
Menu& Menu::operator=(const Menu& other) {
    if (this == &other) return *this;
    std::vector<Item> copy;
    copy.reserve(other.items_.size());
    for (const auto& item : other.items_) {
        Item clone{item.flags, item.id, item.text, nullptr};
        if (item.popup) clone.popup = std::make_unique<Menu>(*item.popup);
        copy.push_back(std::move(clone));
    }
    items_ = std::move(copy);
    return *this;
}

void Menu::AppendMenu(unsigned flags, int id, const std::string& text) {
    // MF_POPUP is masked off so a plain item never claims a submenu; AppendPopup is the way to add
    // one.
    items_.push_back(Item{flags & ~static_cast<unsigned>(MF_POPUP), id, text, nullptr});
}

Menu& Menu::AppendPopup(const std::string& text, const Menu& sub, unsigned flags) {
    // MF_BYPOSITION is a lookup flag, not item state, so it is stripped. The id stays 0, and the
    // returned submenu lives on the heap, so later appends to this menu do not move it.
    items_.push_back(Item{(flags | MF_POPUP) & ~static_cast<unsigned>(MF_BYPOSITION), 0, text,
                          std::make_unique<Menu>(sub)});
    return *items_.back().popup;
}

Menu::Item* Menu::Locate(int idOrPos, unsigned by) {
    // Reuses the const lookup and hands its item back as mutable, which this non-const overload
    // may do.
    return const_cast<Item*>(static_cast<const Menu*>(this)->Locate(idOrPos, by));
}

const Menu::Item* Menu::Locate(int idOrPos, unsigned by) const {
    // By position looks at this level only: a popup item is returned itself, not its contents.
    if (by & MF_BYPOSITION) {
        if (idOrPos < 0 || idOrPos >= GetMenuItemCount()) return nullptr;
        return &items_[static_cast<std::size_t>(idOrPos)];
    }
    return FindCommand(idOrPos);
}

const Menu::Item* Menu::FindCommand(int id) const {
    for (const auto& item : items_) {
        // Popup items are only searched into, never matched, and separators are skipped, so
        // looking up 0 returns neither a separator nor a popup's own id 0.
        if (item.popup) {
            if (const Item* found = item.popup->FindCommand(id)) return found;
        } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

bool Menu::IsCommandEnabled(int id) const {
    const Item* item = FindCommand(id);
    return item && !(item->flags & (MF_GRAYED | MF_DISABLED));
}

unsigned Menu::EnableMenuItem(int idOrPos, unsigned flags) {
    // One flags word carries both the lookup mode and the new state, and only the MF_GRAYED and
    // MF_DISABLED bits are copied in. For example, MF_BYPOSITION|MF_GRAYED on position 2 greys
    // that item and returns 0 if it was enabled.
    Item* item = Locate(idOrPos, flags);
    if (!item) return kNoMenuItem;
    const unsigned previous = item->flags & (MF_GRAYED | MF_DISABLED);
    item->flags =
        (item->flags & ~static_cast<unsigned>(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

unsigned Menu::CheckMenuItem(int idOrPos, unsigned flags) {
    Item* item = Locate(idOrPos, flags);
    if (!item) return kNoMenuItem;
    const unsigned previous = item->flags & MF_CHECKED;
    item->flags = (item->flags & ~static_cast<unsigned>(MF_CHECKED)) | (flags & MF_CHECKED);
    return previous;
}

unsigned Menu::GetMenuState(int idOrPos, unsigned by) const {
    const Item* item = Locate(idOrPos, by);
    if (!item) return kNoMenuItem;
    return item->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP);
}

bool Menu::ModifyMenu(int idOrPos, unsigned by, int newId, const std::string& text) {
    Item* item = Locate(idOrPos, by);
    if (!item) return false;
    item->text = text;
    // A popup item keeps id 0, so it stays out of command lookups. The state bits are replaced
    // from `by`, so a call with plain MF_BYCOMMAND clears grey, disabled, checked and separator.
    if (!item->popup) item->id = newId;
    item->flags =
        (item->flags & ~static_cast<unsigned>(MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR)) |
        (by & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR));
    return true;
}

std::string Menu::GetMenuString(int idOrPos, unsigned by) const {
    const Item* item = Locate(idOrPos, by);
    return item ? item->text : std::string();
}

bool Menu::DeleteMenu(int idOrPos, unsigned by) {
    // By position removes this level's item together with its submenu. By command removes the
    // first match found depth first, which may sit inside a submenu.
    if (by & MF_BYPOSITION) {
        if (idOrPos < 0 || idOrPos >= GetMenuItemCount()) return false;
        items_.erase(items_.begin() + idOrPos);
        return true;
    }
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->popup) {
            if (it->popup->DeleteMenu(idOrPos, by)) return true;
        } else if (!(it->flags & MF_SEPARATOR) && it->id == idOrPos) {
            items_.erase(it);
            return true;
        }
    }
    return false;
}

int Menu::GetMenuItemID(int pos) const {
    if (pos < 0 || pos >= GetMenuItemCount()) return 0;
    const Item& item = items_[static_cast<std::size_t>(pos)];
    if (item.popup) return -1;
    return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

Menu* Menu::GetSubMenu(int pos) {
    if (pos < 0 || pos >= GetMenuItemCount()) return nullptr;
    return items_[static_cast<std::size_t>(pos)].popup.get();
}

const Menu* Menu::GetSubMenu(int pos) const {
    if (pos < 0 || pos >= GetMenuItemCount()) return nullptr;
    return items_[static_cast<std::size_t>(pos)].popup.get();
}

}  // namespace ui
