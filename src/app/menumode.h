#pragma once

// Which menus the main window shows: one set per controller kind, with and
// without an open customer file.
enum class MenuMode { None, TorvikFileClosed, TorvikFileOpen, HelvanFileClosed, HelvanFileOpen };
