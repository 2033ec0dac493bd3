// The scene's GLSL programs by name.
#include "gfx/program_registry.h"

void ProgramRegistry::add(const char* name, unsigned short vertexResourceId,
                          unsigned short fragmentResourceId) {
    auto program = std::make_unique<GLFWProgram>(vertexResourceId, fragmentResourceId);
    // try_emplace leaves an entry already under this name in place; then `program` is not moved
    // from and goes away at the end of this scope.
    programs.try_emplace(std::string(name), std::move(program));
}

GLFWProgram* ProgramRegistry::find(const char* name) const {
    // The std::less<> comparator lets the const char* name be compared directly, with no temporary
    // string.
    const auto found = programs.find(name);
    return found == programs.end() ? nullptr : found->second.get();
}

std::optional<std::int32_t> ProgramRegistry::location(const char* programName,
                                                      LocationKind kind,
                                                      const char* name) const {
    GLFWProgram* program = find(programName);
    // A name that was never added yields no location rather than a lookup on a null program.
    if (program == nullptr) {
        return std::nullopt;
    }
    return program->lookupLocation(kind, name);
}

void ProgramRegistry::use(const char* name) const {
    // Unknown names are skipped silently, so the current program stays as it was.
    if (GLFWProgram* program = find(name)) {
        program->use();
    }
}
