#pragma once
// <windows.h> for the backend's own sources, included after every header of
// ours. Its macros that share a name with the layer's constants and calls are
// undefined here, so ui:: names mean ours and the system's are called by their
// wide names (MessageBoxW, TextOutW, CreateFontIndirectW, LoadImageW).

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

#undef RGB
#undef IDOK
#undef IDCANCEL
#undef IDYES
#undef IDNO
#undef MB_OK
#undef MB_YESNO
#undef MB_ICONHAND
#undef MB_ICONQUESTION
#undef MB_ICONEXCLAMATION
#undef MB_ICONINFORMATION
#undef MB_TYPEMASK
#undef MB_ICONMASK
#undef WS_OVERLAPPED
#undef WS_POPUP
#undef WS_CHILD
#undef WS_MINIMIZE
#undef WS_VISIBLE
#undef WS_DISABLED
#undef WS_CAPTION
#undef WS_BORDER
#undef WS_VSCROLL
#undef WS_HSCROLL
#undef WS_SYSMENU
#undef WS_THICKFRAME
#undef WS_GROUP
#undef WS_TABSTOP
#undef WS_MINIMIZEBOX
#undef WS_MAXIMIZEBOX
#undef WS_OVERLAPPEDWINDOW
#undef DS_SETFONT
#undef DS_MODALFRAME
#undef ES_LEFT
#undef ES_AUTOHSCROLL
#undef SS_LEFT
#undef SS_CENTER
#undef SS_RIGHT
#undef SS_BLACKFRAME
#undef SS_TYPEMASK
#undef BS_PUSHBUTTON
#undef BS_DEFPUSHBUTTON
#undef LBS_NOTIFY
#undef LBS_SORT
#undef CS_VREDRAW
#undef CS_HREDRAW
#undef CS_DBLCLKS
#undef COLOR_WINDOW
#undef IDI_APPLICATION
#undef IDC_ARROW
#undef FW_NORMAL
#undef FW_BOLD
#undef ANSI_CHARSET
#undef FF_ROMAN
#undef FF_MODERN
#undef LF_FACESIZE
#undef CW_USEDEFAULT
#undef MessageBox
#undef DrawText
#undef TextOut
#undef LoadIcon
#undef CreateFontIndirect
#undef LOGFONT
#undef WNDCLASS
