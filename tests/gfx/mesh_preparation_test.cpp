// Mesh preparation: the rectangle model, scale, several meshes, the tangent frame, bad input
// and the failure path.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/interleaved_mesh.h"
#include "gfx/mesh_arrays.h"
#include "objl/loader.h"
#include "platform/platform.h"
#include "resources/resource_ids.h"

namespace {

// Reads three consecutive floats with no bounds check; offset + 2 must lie inside data.
std::array<float, 3> at3(const std::vector<float>& data, std::size_t offset) {
    return {data[offset], data[offset + 1], data[offset + 2]};
}

using Triple = std::array<float, 3>;

// The normal has length 2, so tests can see it normalised to (0, 0, 1).
objl::Vertex vertex(float x, float y, float u, float v) {
    objl::Vertex result;
    result.Position = objl::Vector3(x, y, 0.0f);
    result.Normal = objl::Vector3(0.0f, 0.0f, 2.0f);
    result.TexCoord = objl::Vector2(u, v);
    return result;
}

// Ambient and diffuse take the given colour; specular 0.5 and exponent 8 are fixed for every test
// mesh.
objl::Mesh mesh(std::vector<objl::Vertex> vertices, std::vector<std::uint32_t> indices,
                objl::Vector3 colour) {
    objl::Mesh result(vertices, indices);
    result.AppliedMaterial.Ka = colour;
    result.AppliedMaterial.Kd = colour;
    result.AppliedMaterial.Ks = objl::Vector3(0.5f, 0.5f, 0.5f);
    result.AppliedMaterial.Ns = 8.0f;
    return result;
}

}  // namespace

TEST(MeshPreparation, RectangleModelFromTheEmbeddedResources) {
    // The captured text is discarded by the GetCapturedStdout call below.
    testing::internal::CaptureStdout();  // the loader's progress text
    const InterleavedMesh rectangle(IDR_RECTANGLE_OBJ, IDR_RECTANGLE_MTL, 1.0f);
    testing::internal::GetCapturedStdout();

    // A vertex is 24 floats: position 3, texture coordinate 2, normal, tangent, bitangent and the
    // three colours 3 each, then one more float at 23.
    EXPECT_EQ(rectangle.stride, 24);
    EXPECT_EQ((std::array<std::int32_t, 8>{rectangle.positionOffset, rectangle.texCoordOffset,
                                           rectangle.normalOffset, rectangle.tangentOffset,
                                           rectangle.bitangentOffset, rectangle.ambientOffset,
                                           rectangle.diffuseOffset, rectangle.specularOffset}),
              (std::array<std::int32_t, 8>{0, 3, 5, 8, 11, 14, 17, 20}));
    ASSERT_EQ(rectangle.vertexCount, 6);
    ASSERT_EQ(rectangle.indexCount, 6);
    // 6 vertices * 24 floats * 4 bytes = 576 bytes; 6 indices * 4 bytes = 24.
    EXPECT_EQ(rectangle.vertexBytes(), 6 * 96);
    EXPECT_EQ(rectangle.indexBytes(), 24);
    ASSERT_EQ(rectangle.vertexData.size(), 6u * 24u);
    EXPECT_EQ(rectangle.indexData, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_NE(rectangle.arrays, nullptr);

    const float green[3] = {0.7765f, 0.8824f, 0.3412f};
    for (std::size_t i = 0; i < 6; ++i) {
        const std::size_t base = i * 24;
        const std::vector<float>& d = rectangle.vertexData;
        // The corners sit at plus or minus 1, so u = (x + 1) / 2 maps -1 to 0 and 1 to 1.
        EXPECT_EQ(std::fabs(d[base + 0]), 1.0f) << i;
        EXPECT_EQ(std::fabs(d[base + 1]), 1.0f) << i;
        EXPECT_EQ(d[base + 2], 0.0f) << i;
        EXPECT_EQ(d[base + 3], (d[base + 0] + 1.0f) / 2.0f) << i;  // u
        EXPECT_EQ(d[base + 4], (d[base + 1] + 1.0f) / 2.0f) << i;  // v
        // Zero components may carry a negative sign; == treats -0 and 0 alike.
        EXPECT_EQ(at3(d, base + 5), (Triple{0, 0, 1})) << "normal " << i;
        EXPECT_EQ(at3(d, base + 8), (Triple{1, 0, 0})) << "tangent " << i;
        EXPECT_EQ(at3(d, base + 11), (Triple{0, 1, 0})) << "bitangent " << i;
        EXPECT_EQ(at3(d, base + 14), (Triple{green[0], green[1], green[2]})) << "ambient " << i;
        EXPECT_EQ(at3(d, base + 17), (Triple{green[0], green[1], green[2]})) << "diffuse " << i;
        EXPECT_EQ(at3(d, base + 20), (Triple{0.35f, 0.35f, 0.35f})) << "specular " << i;
        EXPECT_EQ(d[base + 23], 32.0f) << i;
    }
}

TEST(MeshPreparation, ScaleTouchesPositionsOnly) {
    testing::internal::CaptureStdout();
    const InterleavedMesh once(IDR_RECTANGLE_OBJ, IDR_RECTANGLE_MTL, 1.0f);
    const InterleavedMesh twice(IDR_RECTANGLE_OBJ, IDR_RECTANGLE_MTL, 2.0f);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(once.vertexData.size(), twice.vertexData.size());
    EXPECT_EQ(twice.arrays->scale, 2.0f);
    for (std::size_t i = 0; i < once.vertexData.size(); ++i) {
        // Only the first three floats of each 24-float vertex, the position, are scaled.
        const float factor = i % 24 < 3 ? 2.0f : 1.0f;
        EXPECT_EQ(twice.vertexData[i], once.vertexData[i] * factor) << i;
    }
}

// The quad's four corners and the triangle's three make 7 vertices; the quad is split into (0, 1,
// 3) and (1, 2, 3), and the triangle's indices are raised by the quad's 4 vertices to 4, 5, 6.
TEST(MeshPreparation, SeveralMeshesFollowEachOtherWithRaisedIndices) {
    objl::Loader loader;
    loader.Progress = nullptr;
    ASSERT_TRUE(loader.LoadModelFromText(
        "mtllib m\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
        "o Quad\nusemtl red\nf 1/1 2/2 3/3 4/4\no Tri\nusemtl blue\nf 1/1 2/2 3/3\n",
        "newmtl red\nKa 1 0 0\nKd 1 0 0\nKs 1 1 1\nNs 5\nnewmtl blue\nKa 0 0 1\nKd 0 0 1\n"));
    ASSERT_EQ(loader.Meshes.size(), 2u);

    const InterleavedMesh packed(std::make_unique<MeshArrays>(loader, 1.0f));
    EXPECT_EQ(packed.vertexCount, 7);
    EXPECT_EQ(packed.indexData, (std::vector<std::uint32_t>{0, 1, 3, 1, 2, 3, 4, 5, 6}));
    for (std::size_t i = 0; i < 7; ++i) {
        const bool red = i < 4;
        EXPECT_EQ(at3(packed.vertexData, i * 24 + 14), red ? (Triple{1, 0, 0}) : (Triple{0, 0, 1}))
            << i;
        // Float 23 takes the material's Ns: 5 for red, and 0 for blue, which sets none.
        EXPECT_EQ(packed.vertexData[i * 24 + 23], red ? 5.0f : 0.0f) << i;
        // The generated normal (p0 - p1) x (p2 - p1) points to -z, normalised.
        EXPECT_EQ(at3(packed.vertexData, i * 24 + 5), (Triple{0, 0, -1})) << i;
    }
}

TEST(MeshPreparation, ASharedVertexKeepsTheFrameOfItsLastTriangle) {
    // Triangle 0 maps u along +x; triangle 1 maps u along +y. Vertices 0 and 2 are shared.
    objl::Loader loader;
    // The triangles are (0, 1, 2) and (0, 2, 3).
    loader.Meshes.push_back(
        mesh({vertex(0, 0, 0, 0), vertex(1, 0, 1, 0), vertex(1, 1, 1, 1), vertex(0, 1, 1, 0)},
             {0, 1, 2, 0, 2, 3}, objl::Vector3(1, 1, 1)));
    const MeshArrays arrays(loader, 1.0f);
    // Vertex 1 is only in triangle 0, where u grows along +x from vertex 0 to vertex 1 and v along
    // +y.
    EXPECT_EQ(at3(arrays.tangents, 3 * 1), (Triple{1, 0, 0}));
    EXPECT_EQ(at3(arrays.bitangents, 3 * 1), (Triple{0, 1, 0}));
    // In triangle 1, u grows from vertex 0 to vertex 3, along +y, and v from vertex 3 to vertex 2,
    // along +x; the shared vertices take these values, not an average with triangle 0.
    for (std::size_t i : {0u, 2u, 3u}) {
        EXPECT_EQ(at3(arrays.tangents, 3 * i), (Triple{0, 1, 0})) << i;
        EXPECT_EQ(at3(arrays.bitangents, 3 * i), (Triple{1, 0, 0})) << i;
    }
    EXPECT_EQ(at3(arrays.normals, 0), (Triple{0, 0, 1}));  // normalised from length 2
}

// A zero normal normalised divides 0 by 0, and all three texture coordinates equal make the
// tangent's divisor zero; construction still completes.
TEST(MeshPreparation, DegenerateInputGivesNonFiniteValuesAndGoesOn) {
    objl::Vertex flat = vertex(0, 0, 0, 0);
    flat.Normal = objl::Vector3();
    objl::Loader loader;
    loader.Meshes.push_back(
        mesh({flat, vertex(1, 0, 0, 0), vertex(0, 1, 0, 0)}, {0, 1, 2}, objl::Vector3()));
    const MeshArrays arrays(loader, 1.0f);
    EXPECT_TRUE(std::isnan(arrays.normals[0]));  // zero normal
    // At least one of the first vertex's first two tangent components is infinite or NaN.
    EXPECT_FALSE(std::isfinite(arrays.tangents[0]) && std::isfinite(arrays.tangents[1]));
}

TEST(MeshPreparation, BadIndicesAreNotFollowed) {
    // Indices past the vertices and a count that is no multiple of three: no frame is read
    // or written outside the arrays (ASan watches), the rest is copied.
    objl::Loader loader;
    // Triangle (0, 1, 9) names a vertex past the three given; (0, 1, 2) is valid; the last 2
    // starts no complete triangle.
    loader.Meshes.push_back(mesh({vertex(0, 0, 0, 0), vertex(1, 0, 1, 0), vertex(0, 1, 0, 1)},
                                 {0, 1, 9, 0, 1, 2, 2}, objl::Vector3()));
    const InterleavedMesh packed(std::make_unique<MeshArrays>(loader, 1.0f));
    // All seven indices are copied as given, 9 included.
    EXPECT_EQ(packed.indexCount, 7);
    // Offset 8 is vertex 0's tangent, set by the valid triangle, where u grows along +x.
    EXPECT_EQ(at3(packed.vertexData, 8), (Triple{1, 0, 0}));
}

TEST(MeshPreparationDeathTest, AModelThatDoesNotLoadEndsTheProcessWithCodeZero) {
    // The threadsafe style runs the statement in a fresh run of the test binary.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // GLFW's shutdown registered as the screensaver's start does: the failure runs it.
    platform::setFailureShutdown(glfwTerminate);
    // Resource 9999 does not load; the child must exit with status 0, and the anchored pattern
    // requires standard error to be exactly these two lines.
    EXPECT_EXIT(InterleavedMesh(9999, IDR_RECTANGLE_MTL, 1.0f), testing::ExitedWithCode(0),
                "^Debug: Failed to load mesh\nglfwTerminate\n$");
}
