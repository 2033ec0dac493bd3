// The scene's GLSL programs, owned under string names.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gfx/glfw_program.h"

struct ProgramRegistry {
    // std::less<> looks names up without building a string each time (several times a frame).
    std::map<std::string, std::unique_ptr<GLFWProgram>, std::less<>> programs;

    // Builds the program (which may end the process) and records it under `name`. A name that
    // is already present keeps its first program; the new one stays built but unreachable.
    void add(const char* name, unsigned short vertexResourceId, unsigned short fragmentResourceId);

    // The program recorded under `name`, or nullptr when that name was never added.
    GLFWProgram* find(const char* name) const;

    // Makes the named program current; does nothing for a name that was never added.
    void use(const char* name) const;

    // The cached location of `name` (a uniform or an attribute, as `kind` says) in the named
    // program; nothing when that program was never added, so callers have nothing to set.
    std::optional<std::int32_t> location(const char* programName, LocationKind kind,
                                         const char* name) const;
};
