/*
 * Builds menu descriptor trees from string-table entries whose keys encode position, identifier
 * and nesting. BuildMenuDescriptor sorts entries into a main level and named groups, keeping each
 * entry only when its number is the next one due. AddMenuEntries then turns the main level into
 * items, recursing into a named group wherever an identifier ends in a dot. Entry texts carry a
 * label and optional help text separated by a bar, and an identifier of "-" becomes a separator.
 * CollectContextMenus splits entries whose keys start with CONTEXT_MENU into one entry list per
 * menu, in the key form the builder reads.
 */
#include "ControlBase/MenuBuilder.h"

#include "Utilities/Storage/StringArray.h"
#include "Utilities/Storage/WideText.h"

#include <vector>

namespace SV {

namespace {

// An identifier ending in this mark names a submenu group instead of a command.
constexpr char16_t kSubMenuMark = u'.';

bool IsAsciiDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

bool EndsWith(const WideString& text, char16_t unit)
{
    const int32_t length = text.GetLength();
    return length > 0 && text.GetText()[length - 1] == unit;
}

// A takes-its-turn count per group: an entry is kept only when its number is the next one.
struct GroupList
{
    // The number the next entry of the group must carry, starting at 0.
    int32_t taken = 0;
    // The kept identifier and text pairs, in the order they were accepted.
    LStringTable::Entries entries;
};

void AddEntries(const LStringTable::Entries& entries, const MenuGroups& groups,
                LMenuDescriptor& node, std::vector<const WideString*>& openGroups)
{
    for (const auto& pair : entries) {
        const WideString& identifier = pair.first;
        const WideString& text = pair.second;
        WideString label = text;
        WideString help;
        // Only the first bar splits, so "Open|Opens a file" gives the label "Open" and the help
        // "Opens a file"; any later bars stay in the help.
        const int32_t bar = text.Find(WideString(u"|"));
        if (bar >= 0) {
            label = text.Left(bar);
            help = text.MidFrom(bar + 1);
        }

        if (EndsWith(identifier, kSubMenuMark)) {
            // For example, "FILE." looks up the group named FILE, and a name with no group is
            // skipped.
            const WideString name = identifier.TrimRight(u".");
            const auto group = groups.find(name);
            if (group == groups.end()) {
                continue;
            }
            bool open = false;
            // openGroups holds the groups on the path from the root, so a group that refers to
            // itself or an ancestor is not expanded again and the recursion ends.
            for (const WideString* opened : openGroups) {
                open = open || opened->Equals(group->first);
            }
            if (open) {
                continue;
            }
            const RCPtr<LMenuItemDescriptor> entry =
                LMenuItemDescriptor::Create(label, WideString(), 1, 0);
            if (!help.IsEmpty()) {
                entry->SetHelpText(help);
            }
            // A submenu whose item could not be inserted is not filled.
            if (node.InsertItem(node.GetItemCount(), entry) < 0) {
                continue;
            }
            // Pushed for the nested call only and popped after it, so sibling submenus may expand
            // the same group again.
            openGroups.push_back(&group->first);
            AddEntries(group->second, groups, *entry, openGroups);
            openGroups.pop_back();
        } else if (identifier.EqualsText(u"-")) {
            node.InsertSeparator(node.GetItemCount());
        } else {
            const RCPtr<LMenuItemDescriptor> entry =
                LMenuItemDescriptor::Create(label, identifier, 1, 0);
            entry->SetHelpText(help);
            node.InsertItem(node.GetItemCount(), entry);
        }
    }
}

} // namespace

RCPtr<LMenuDescriptor> AddMenuEntries(const LStringTable::Entries& entries,
                                      const MenuGroups& groups, RCPtr<LMenuDescriptor> node)
{
    // A given node is emptied and refilled in place; otherwise a new one is made.
    if (node) {
        node->Clear();
    } else {
        node = RCPtr<LMenuDescriptor>(new LMenuDescriptor());
    }
    std::vector<const WideString*> openGroups;
    AddEntries(entries, groups, *node, openGroups);
    return node;
}

RCPtr<LMenuDescriptor> BuildMenuDescriptor(const LStringTable::Entries& pairs)
{
    GroupList mainLevel;
    std::map<WideString, GroupList> named;
    WideStringArray parts;
    for (const auto& pair : pairs) {
        const WideString& key = pair.first;
        // Keys without a dot are ignored.
        if (key.Split(u".", parts) < 2) {
            continue;
        }
        const WideString& first = *parts.At(0);
        GroupList* group = &mainLevel;
        int32_t number = -1;
        WideString identifier;
        bool hasIdentifier = false;
        if (first.IsEmpty()) {
            hasIdentifier = true;
            identifier = *parts.At(1);
        } else if (IsAsciiDigit(first.GetText()[0])) {
            number = WideToInt(first.GetText());
            identifier = *parts.At(1);
            hasIdentifier = true;
        } else {
            // Otherwise the first part names a group: "FILE.0.OPEN" is entry 0 of FILE with
            // identifier OPEN, and with only two parts the identifier stays empty.
            group = &named[first];
            number = WideToInt(parts.At(1)->GetText());
            if (parts.GetCount() > 2) {
                identifier = *parts.At(2);
                hasIdentifier = true;
            }
        }
        // For example, "1.FILE." splits with an empty last part, so only the appended mark tells
        // AddEntries that FILE is a submenu.
        if (hasIdentifier && EndsWith(key, kSubMenuMark)) {
            identifier.AppendChar(kSubMenuMark);
        }
        // For example, main-level keys numbered 0, 1 and 3 keep only the first two, since 3
        // arrives while 2 is due; a repeated number is dropped the same way, and entries must
        // arrive in numeric order.
        if (number != group->taken) {
            continue;
        }
        ++group->taken;
        group->entries.Add({identifier, pair.second});
    }

    MenuGroups groups;
    for (auto& [name, list] : named) {
        groups.emplace(name, std::move(list.entries));
    }
    return AddMenuEntries(mainLevel.entries, groups, nullptr);
}

Array<LStringTable::Entries> CollectContextMenus(const LStringTable::Entries& sortedEntries)
{
    static const WideString kPrefix(u"CONTEXT_MENU");
    const int32_t prefixLength = kPrefix.GetLength();
    Array<LStringTable::Entries> menus;

    bool single = false;
    for (const auto& pair : sortedEntries) {
        const WideString& id = pair.first;
        // Any key that is exactly the prefix followed by a dot switches to single-menu mode.
        single = single || (id.Left(prefixLength).Equals(kPrefix) &&
                            id.GetLength() > prefixLength && id.GetText()[prefixLength] == u'.');
    }

    // The distinct texts before the first dot, in string order, each with its own entries.
    std::map<WideString, LStringTable::Entries> byMenu;
    for (const auto& pair : sortedEntries) {
        const WideString& id = pair.first;
        if (!id.Left(prefixLength).Equals(kPrefix)) {
            continue;
        }
        int32_t dot = id.Find(WideString(u"."));
        if (dot < 0) {
            dot = id.GetLength();
        }
        const WideString menu = id.Left(dot);
        // In single-menu mode, only keys of the form CONTEXT_MENU.rest are taken. Otherwise only
        // keys with more text before the first dot are taken, such as CONTEXT_MENU2.0.OPEN, which
        // goes to menu CONTEXT_MENU2 as "0.OPEN".
        if (single != (dot == prefixLength)) {
            continue;
        }
        // The menu name and its dot are cut off, leaving keys in the form BuildMenuDescriptor
        // reads.
        byMenu[menu].Add({id.MidFrom(dot + 1), pair.second});
    }
    for (auto& [menu, entries] : byMenu) {
        menus.Add(entries);
    }
    return menus;
}

} // namespace SV
