// Vertex and index buffers of a drawable and its attribute layout.
#include "gfx/mesh_buffer_set.h"

#include <cstdint>

#include "gfx/gl_api.h"
#include "gfx/program_registry.h"

// The buffer names are made here, so the set must be built with a context current.
MeshBufferSet::MeshBufferSet(ProgramRegistry* registry) : registry(registry) {
    glapi::glGenBuffers(1, &vertexBuffer);
    glapi::glGenBuffers(1, &indexBuffer);
}

// Only the size, pointer and stride are stored. Nothing is copied until upload, so the data must
// stay alive until then.
void MeshBufferSet::setVertexData(std::int32_t bytes, const float* data,
                                  std::int32_t strideFloats) {
    vertexBytes = bytes;
    vertexData = data;
    this->strideFloats = strideFloats;
}

void MeshBufferSet::setIndexData(std::int32_t bytes, const std::uint32_t* data,
                                 std::int32_t count) {
    indexBytes = bytes;
    indexData = data;
    indexCount = count;
}

void MeshBufferSet::addAttribute(const char* programName, const char* attributeName,
                                 std::int32_t size, std::int32_t offset) {
    const auto location = registry->location(programName, LocationKind::Attribute, attributeName);
    // An attribute the program does not have is never recorded, so applyAttributes never enables
    // or points it.
    if (!location) {
        return;
    }
    attributeLocations.emplace(attributeName, *location);
    attributeSizes.emplace(attributeName, size);
    attributeOffsets.emplace(attributeName, offset);
}

void MeshBufferSet::bindBuffers() const {
    glapi::glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glapi::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
}

void MeshBufferSet::applyAttributes() const {
    // Both the stride and the offsets are kept in floats and turned into bytes here. For the sky,
    // a 24-float stride is 96 bytes and position_tex's offset of 3 floats is 12 bytes.
    const GLsizei strideBytes = strideFloats * static_cast<GLsizei>(sizeof(float));
    for (const auto& [name, location] : attributeLocations) {
        const std::int32_t size = attributeSizes.at(name);
        const std::uintptr_t offsetBytes =
            static_cast<std::uintptr_t>(attributeOffsets.at(name)) * sizeof(float);
        const auto index = static_cast<GLuint>(location);
        glapi::glEnableVertexAttribArray(index);
        // With a buffer bound to GL_ARRAY_BUFFER, the pointer argument is read as a byte offset
        // into that buffer, hence the integer cast.
        glapi::glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, strideBytes,
                                     reinterpret_cast<const void*>(offsetBytes));
    }
}

void MeshBufferSet::upload() const {
    // glBufferData fills whichever buffers are bound to its targets, so both buffers are bound
    // first.
    bindBuffers();
    applyAttributes();
    glapi::glBufferData(GL_ARRAY_BUFFER, vertexBytes, vertexData, GL_STATIC_DRAW);
    glapi::glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes, indexData, GL_STATIC_DRAW);
}
