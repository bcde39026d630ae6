#ifndef ANSILOADER_HOST_VERSION_H
#define ANSILOADER_HOST_VERSION_H
namespace host {
inline constexpr const char* kVersion = "1.0.0";
}
#endif
