// A test build's count of the frames it has drawn, for another process to read: one LONG in
// a named file mapping, "VelmorantFrames<process id>".
#pragma once

#include <windows.h>

#include <string>

namespace frame_counter {

inline std::string mappingName(DWORD processId) {
    return "VelmorantFrames" + std::to_string(static_cast<unsigned long>(processId));
}

// The count of process `processId`; the drawing process makes it (`create`), a watcher opens
// it and gets nullptr until it exists.
inline volatile LONG* open(DWORD processId, bool create) {
    const std::string name = mappingName(processId);
    HANDLE mapping = create ? CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                                 0, sizeof(LONG), name.c_str())
                            : OpenFileMappingA(FILE_MAP_READ, FALSE, name.c_str());
    if (mapping == nullptr) {
        return nullptr;
    }
    void* view = MapViewOfFile(mapping, create ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0,
                               sizeof(LONG));
    if (!create) {
        CloseHandle(mapping);  // the view keeps it; the maker's handle keeps its name
    }
    return static_cast<volatile LONG*>(view);
}

// In the drawing process: `frame` frames drawn so far.
inline void publish(unsigned long frame) {
    static volatile LONG* const counter = open(GetCurrentProcessId(), true);
    if (counter != nullptr) {
        InterlockedExchange(counter, static_cast<LONG>(frame));
    }
}

}  // namespace frame_counter
