// MeshArrays: one OBJ model from the resources as per-component vertex arrays, with a tangent
// frame per triangle; the first stage of mesh preparation.
#include "gfx/mesh_arrays.h"

#include <cstddef>

#include "math/vec.h"
#include "gfx/text_resource.h"
#include "objl/loader.h"
#include "platform/message_texts.h"
#include "platform/platform.h"
#include "resources/resource_ids.h"

namespace {

Vec3 vec3(const objl::Vector3& v) {
    return Vec3(v.X, v.Y, v.Z);
}

Vec3 vec3At(const std::vector<float>& array, std::size_t i) {
    return Vec3(array[3 * i], array[3 * i + 1], array[3 * i + 2]);
}

Vec2 vec2At(const std::vector<float>& array, std::size_t i) {
    return Vec2(array[2 * i], array[2 * i + 1]);
}

void store(std::vector<float>& array, std::size_t i, const Vec3& v) {
    for (int c = 0; c < 3; ++c) {
        array[3 * i + static_cast<std::size_t>(c)] = v[c];
    }
}

}  // namespace

MeshArrays::MeshArrays(unsigned short objResourceId, unsigned short mtlResourceId, float scale)
    : scale(scale) {
    // If the model does not load, platform::fail ends the process, so build only ever sees a
    // loaded model.
    objl::Loader loader(readTextFile);
    if (!loader.LoadModel(objResourceId, mtlResourceId)) {
        platform::fail(messages::kMeshLoadFailed, messages::kCaptionDebug);
    }
    build(loader);
}

MeshArrays::MeshArrays(const objl::Loader& loader, float scale) : scale(scale) {
    build(loader);
}

// Two passes are made. The first adds up the vertices and indices of every mesh to size each array
// once. The second fills the arrays. The totals are also kept as 32-bit counts for GL.
void MeshArrays::build(const objl::Loader& loader) {
    std::size_t vertexTotal = 0;
    std::size_t indexTotal = 0;
    for (const objl::Mesh& mesh : loader.Meshes) {
        vertexTotal += mesh.Vertices.size();
        indexTotal += mesh.Indices.size();
    }
    vertexCount = static_cast<std::int32_t>(vertexTotal);
    indexCount = static_cast<std::int32_t>(indexTotal);

    positions.assign(3 * vertexTotal, 0.0f);
    texCoords.assign(2 * vertexTotal, 0.0f);
    normals.assign(3 * vertexTotal, 0.0f);
    tangents.assign(3 * vertexTotal, 0.0f);
    bitangents.assign(3 * vertexTotal, 0.0f);
    ambient.assign(3 * vertexTotal, 0.0f);
    diffuse.assign(3 * vertexTotal, 0.0f);
    specular.assign(4 * vertexTotal, 0.0f);
    indices.assign(indexTotal, 0);

    std::size_t vertexBase = 0;
    std::size_t indexBase = 0;
    for (const objl::Mesh& mesh : loader.Meshes) {
        const objl::Material& material = mesh.AppliedMaterial;
        for (std::size_t j = 0; j < mesh.Vertices.size(); ++j) {
            const objl::Vertex& vertex = mesh.Vertices[j];
            const std::size_t n = vertexBase + j;
            // Only positions are scaled. Normals are normalized after loading, so the scale cannot
            // change their length.
            store(positions, n, vec3(vertex.Position) * scale);
            store(normals, n, normalize(vec3(vertex.Normal)));
            texCoords[2 * n] = vertex.TexCoord.X;
            texCoords[2 * n + 1] = vertex.TexCoord.Y;
            // The material colours are copied into every vertex of the mesh, so each vertex
            // carries its mesh's material.
            store(ambient, n, vec3(material.Ka));
            store(diffuse, n, vec3(material.Kd));
            specular[4 * n] = material.Ks.X;
            specular[4 * n + 1] = material.Ks.Y;
            specular[4 * n + 2] = material.Ks.Z;
            // The specular array has four components per vertex, so Ns rides in the fourth slot
            // after Ks.
            specular[4 * n + 3] = material.Ns;
        }
        for (std::size_t k = 0; k < mesh.Indices.size(); ++k) {
            // Each mesh numbers its vertices from 0, so its indices are shifted by the vertices of
            // the meshes before it. If the first mesh has 4 vertices, index 0 of the second mesh
            // becomes 4.
            indices[indexBase + k] = static_cast<std::uint32_t>(vertexBase + mesh.Indices[k]);
        }
        vertexBase += mesh.Vertices.size();
        indexBase += mesh.Indices.size();
    }

    // Tangent frame per triangle; a vertex keeps the frame of the last triangle that uses it.
    // A triangle with an index outside the vertex array (or cut short) is left out.
    for (std::size_t t = 0; t + 2 < indexTotal; t += 3) {
        const std::size_t i0 = indices[t];
        const std::size_t i1 = indices[t + 1];
        const std::size_t i2 = indices[t + 2];
        if (i0 >= vertexTotal || i1 >= vertexTotal || i2 >= vertexTotal) {
            continue;
        }
        const Vec3 p0 = vec3At(positions, i0);
        const Vec3 e1 = vec3At(positions, i1) - p0;
        const Vec3 e2 = vec3At(positions, i2) - p0;
        const Vec2 u0 = vec2At(texCoords, i0);
        const Vec2 d1 = vec2At(texCoords, i1) - u0;
        const Vec2 d2 = vec2At(texCoords, i2) - u0;
        // r is the inverse of the texture coordinates' determinant over the two edges. Solving
        // with it expresses the edges in terms of the texture directions u and v.
        const float r = 1.0f / (d1[0] * d2[1] - d2[0] * d1[1]);
        const Vec3 tangent = normalize((e1 * d2[1] - e2 * d1[1]) * r);
        const Vec3 bitangent = normalize((e2 * d1[0] - e1 * d2[0]) * r);
        // A later triangle overwrites an earlier one's frame at shared vertices; the frames are
        // not averaged.
        for (std::size_t i : {i0, i1, i2}) {
            store(tangents, i, tangent);
            store(bitangents, i, bitangent);
        }
    }
}
