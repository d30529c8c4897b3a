// The family's about item: one submenu group in the host's "About" group that every plug-in of a
// family shares, one item per plug-in in it, and the about alert.
#pragma once

#include "aisdk/AISuites.h"

class SDKAboutPluginsHelper {
public:
    SDKAboutPluginsHelper();
    ~SDKAboutPluginsHelper();
    SDKAboutPluginsHelper(const SDKAboutPluginsHelper&) = delete;
    SDKAboutPluginsHelper& operator=(const SDKAboutPluginsHelper&) = delete;

    // Creates the group (item `groupText` under "About" with the group as its submenu) unless a
    // group of that name exists, then adds `itemText` to it.
    ASErr AddAboutPluginsMenuItem(SPPluginRef plugin, const char* groupName, const char* groupText,
                                  const char* itemText, AIMenuItemHandle* menuItem);
    ASErr PopAboutBox(const char* title, const char* text);

private:
    AIMenuSuite* fMenu = nullptr;
    AIUserSuite* fUser = nullptr;
};
