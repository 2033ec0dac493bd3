// Shared drawing steps of every drawable: buffers, matrix uniforms and the indexed draw.
#include "gfx/glfw_drawable_object.h"

#include <cstdint>
#include <utility>

#include "gfx/gl_api.h"
#include "gfx/program_registry.h"
#include "math/camera.h"

GLFWDrawableObject::GLFWDrawableObject(SceneClock* clock, Camera* camera, ProgramRegistry* registry,
                                       const char* programName, unsigned short objResourceId,
                                       unsigned short mtlResourceId, float scale)
    : clock(clock), registry(registry), camera(camera), programName(programName) {
    // The buffer set keeps only the mesh's data pointers, as setVertexData shows, so the mesh must
    // still hold its arrays when init uploads them.
    mesh = std::make_unique<InterleavedMesh>(objResourceId, mtlResourceId, scale);
    buffers = std::make_unique<MeshBufferSet>(registry);
    buffers->setVertexData(mesh->vertexBytes(), mesh->vertexData.data(), mesh->stride);
    buffers->setIndexData(mesh->indexBytes(), mesh->indexData.data(), mesh->indexCount);
}

void GLFWDrawableObject::init() {
    // The attributes are registered before the upload, because upload applies the layout they
    // describe.
    setupAttributes();
    buffers->upload();
}

void GLFWDrawableObject::setModelMatrix(const Matrix4& matrix) {
    model = matrix;
}

void GLFWDrawableObject::draw() {
    // The program is made current first: the glUniform calls below set values on whichever program
    // is current.
    registry->use(programName);
    beginDraw();

    // The projection is applied after the view. model_projection then adds the model matrix, so a
    // vertex goes model, world, view, projection.
    const Matrix4 worldProjection = camera->getProjection() * camera->getView();
    const std::pair<const char*, Matrix4> matrices[] = {
        {"model_world", model},
        {"world_projection", worldProjection},
        {"model_projection", worldProjection * model},
    };
    for (const auto& [name, matrix] : matrices) {
        // A matrix the program does not use has no location and is skipped. So a shader may
        // declare any subset of the three.
        if (const auto location = registry->location(programName, LocationKind::Uniform, name)) {
            glapi::glUniformMatrix4fv(*location, 1, GL_FALSE, matrix.data());
        }
    }

    setUniforms();
    buffers->bindBuffers();
    buffers->applyAttributes();
    // The indices come from the bound element buffer, so the last argument is a byte offset of 0
    // into it, not a pointer to memory.
    glapi::glDrawElements(GL_TRIANGLES, buffers->indexCount, GL_UNSIGNED_INT, nullptr);
}
