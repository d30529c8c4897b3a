/*
 * Builds a submenu shared by several plug-ins: the first one to ask creates the group, later ones
 * find it by name and add their item. The menu and user suites are held for the helper's lifetime.
 */
#include "aisdk/SDKAboutPluginsHelper.h"

#include "aisdk/Plugin.h"

#include <cstring>

// The suites are acquired independently, so without one of them only the method that needs it
// returns kSuiteNotFoundErr.
SDKAboutPluginsHelper::SDKAboutPluginsHelper() {
    if (!sSPBasic) return;
    const void* p = nullptr;
    if (sSPBasic->AcquireSuite(kAIMenuSuite, kAIMenuSuiteVersion, &p) == kNoErr)
        fMenu = static_cast<AIMenuSuite*>(const_cast<void*>(p));
    if (sSPBasic->AcquireSuite(kAIUserSuite, kAIUserSuiteVersion, &p) == kNoErr)
        fUser = static_cast<AIUserSuite*>(const_cast<void*>(p));
}

SDKAboutPluginsHelper::~SDKAboutPluginsHelper() {
    if (fMenu) sSPBasic->ReleaseSuite(kAIMenuSuite, kAIMenuSuiteVersion);
    if (fUser) sSPBasic->ReleaseSuite(kAIUserSuite, kAIUserSuiteVersion);
}

ASErr SDKAboutPluginsHelper::AddAboutPluginsMenuItem(SPPluginRef plugin, const char* groupName,
                                                     const char* groupText, const char* itemText,
                                                     AIMenuItemHandle* menuItem) {
    if (!fMenu) return kSuiteNotFoundErr;
    int32_t count = 0;
    ASErr err = fMenu->CountMenuGroups(&count);
    bool found = false;
    // Stops at the first match or error; a group with a null name is passed over.
    for (int32_t i = 0; !err && i < count && !found; ++i) {
        AIMenuGroup group = nullptr;
        const char* name = nullptr;
        err = fMenu->GetNthMenuGroup(i, &group);
        if (!err) err = fMenu->GetMenuGroupName(group, &name);
        found = !err && name && std::strcmp(name, groupName) == 0;
    }
    // A failed search ends here, since it cannot tell whether the group exists.
    if (err) return err;
    if (!found) {
        AIMenuItemHandle groupItem = nullptr;
        // The item comes first because the submenu is attached to its handle. groupName names both
        // item and group, while groupText is what the user sees.
        err = fMenu->AddMenuItemZString(plugin, groupName, kAboutMenuGroup, groupText, kMenuItemNoOptions,
                                        &groupItem);
        AIMenuGroup group = nullptr;
        if (!err) err = fMenu->AddMenuGroupAsSubMenu(groupName, kMenuItemNoOptions, groupItem, &group);
        if (err) return err;
    }
    return fMenu->AddMenuItemZString(plugin, itemText, groupName, itemText, kMenuItemNoOptions, menuItem);
}

ASErr SDKAboutPluginsHelper::PopAboutBox(const char* title, const char* text) {
    if (!fUser) return kSuiteNotFoundErr;
    return fUser->MessageAlert(title, text);
}
