// The render-state cache against recorded GL entry points: which requests
// reach GL and which are absorbed by the shadow copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/state_cache.h"

namespace {

// What the fake GL was asked, in order, and the capabilities it reports on.
struct FakeGL {
    // Each entry is the entry point's name followed by its arguments as readable names, in the
    // order the cache made the calls; take() empties it.
    std::vector<std::string> calls;
    // The capabilities fakeIsEnabled reports as on; left empty, every capability reads as off.
    std::vector<GLenum> reportedOn;
};

// A global because the entry points are plain function pointers with no user data: SetUp points it
// at the fixture's recorder and TearDown clears it, so a call outside a test dereferences null.
FakeGL* fake = nullptr;

// Unknown enums fall back to their decimal value, so an unexpected argument still shows up in a
// failed comparison.
std::string name(GLenum value) {
    switch (value) {
    case GL_LINE_STIPPLE: return "LINE_STIPPLE";
    case GL_LIGHTING: return "LIGHTING";
    case GL_LIGHT0: return "LIGHT0";
    case GL_FOG: return "FOG";
    case GL_DEPTH_TEST: return "DEPTH_TEST";
    case GL_DITHER: return "DITHER";
    case GL_CULL_FACE: return "CULL_FACE";
    case GL_POLYGON_STIPPLE: return "POLYGON_STIPPLE";
    case GL_COLOR_MATERIAL: return "COLOR_MATERIAL";
    case GL_TEXTURE_2D: return "TEXTURE_2D";
    case GL_FLAT: return "FLAT";
    case GL_SMOOTH: return "SMOOTH";
    case GL_FRONT_AND_BACK: return "FRONT_AND_BACK";
    case GL_FRONT: return "FRONT";
    case GL_LINE: return "LINE";
    case GL_FILL: return "FILL";
    default: return std::to_string(value);
    }
}

void fakeEnable(GLenum cap) { fake->calls.push_back("enable " + name(cap)); }
void fakeDisable(GLenum cap) { fake->calls.push_back("disable " + name(cap)); }
// Queries are logged too, so a test can check which capabilities were asked about and in what
// order.
GLboolean fakeIsEnabled(GLenum cap) {
    fake->calls.push_back("isEnabled " + name(cap));
    for (GLenum on : fake->reportedOn)
        if (on == cap) return GL_TRUE;
    return GL_FALSE;
}
void fakeShadeModel(GLenum mode) { fake->calls.push_back("shadeModel " + name(mode)); }
void fakePolygonMode(GLenum face, GLenum mode) {
    fake->calls.push_back("polygonMode " + name(face) + " " + name(mode));
}

// Brace initialisation is positional, so these five functions must stay in the order of
// RenderStateGL's members.
const RenderStateGL fakeEntryPoints = {fakeEnable, fakeDisable, fakeIsEnabled, fakeShadeModel,
                                       fakePolygonMode};

class StateCacheTest : public ::testing::Test {
protected:
    // The recorder is set before the cache is made, so any call made while building the cache
    // lands in this test's log.
    void SetUp() override {
        fake = &gl;
        cache = rcMakeRenderStateCache(&fakeEntryPoints);
    }
    void TearDown() override { fake = nullptr; }

    // The calls made since the last look, then forgets them.
    std::vector<std::string> take() {
        // Swapping hands back the log and leaves gl.calls empty, so the next take() sees only
        // later calls.
        std::vector<std::string> calls;
        calls.swap(gl.calls);
        return calls;
    }

    FakeGL gl;
    RenderStateCache cache;
};

using Calls = std::vector<std::string>;

}  // namespace

// -1 marks shade model and polygon mode as unknown, which is why their first requests always reach
// GL in the test further down.
TEST_F(StateCacheTest, FreshCacheKnowsNothingAndStartsOnTheNearHalf) {
    EXPECT_EQ(cache.shadeModel, -1);
    EXPECT_EQ(cache.polygonModeFace, -1);
    EXPECT_EQ(cache.polygonModeMode, -1);
    EXPECT_EQ(cache.nearHalf, 1);
}

TEST_F(StateCacheTest, QueryAsksEveryCapabilityInCacheOrderAndPrimesTheFlags) {
    gl.reportedOn = {GL_DITHER, GL_LIGHT0};
    rcQueryRenderState(&cache);
    EXPECT_EQ(take(), (Calls{"isEnabled LINE_STIPPLE", "isEnabled LIGHTING", "isEnabled LIGHT0",
                             "isEnabled FOG", "isEnabled DEPTH_TEST", "isEnabled DITHER",
                             "isEnabled CULL_FACE", "isEnabled POLYGON_STIPPLE",
                             "isEnabled COLOR_MATERIAL"}));
    // rcCachedState gives 1 for on and 0 for off; for a capability outside the cached list it
    // gives -1.
    for (int i = 0; i < RC_CACHED_CAPABILITIES; ++i) {
        GLenum cap = rcCachedCapabilities[i];
        EXPECT_EQ(rcCachedState(&cache, cap), (cap == GL_DITHER || cap == GL_LIGHT0) ? 1 : 0) << name(cap);
    }

    // GL already dithers: enabling it issues nothing, disabling it does.
    rcEnable(&cache, GL_DITHER);
    EXPECT_TRUE(take().empty());
    rcDisable(&cache, GL_DITHER);
    EXPECT_EQ(take(), Calls{"disable DITHER"});
}

TEST_F(StateCacheTest, CachedCapabilitiesIssueOnlyRealChanges) {
    // reportedOn is empty here, so every cached flag starts at 0 and the first disable of each
    // capability is absorbed.
    rcQueryRenderState(&cache);  // all reported off
    take();
    for (int i = 0; i < RC_CACHED_CAPABILITIES; ++i) {
        GLenum cap = rcCachedCapabilities[i];
        rcDisable(&cache, cap);
        EXPECT_TRUE(take().empty()) << name(cap);
        rcEnable(&cache, cap);
        rcEnable(&cache, cap);
        EXPECT_EQ(take(), Calls{"enable " + name(cap)});
        EXPECT_EQ(rcCachedState(&cache, cap), 1);
        rcDisable(&cache, cap);
        rcDisable(&cache, cap);
        EXPECT_EQ(take(), Calls{"disable " + name(cap)});
        EXPECT_EQ(rcCachedState(&cache, cap), 0);
    }
}

// GL_TEXTURE_2D is not among rcCachedCapabilities, so repeats are not filtered and no flag is kept
// for it.
TEST_F(StateCacheTest, UncachedCapabilityReachesGLEveryTime) {
    rcQueryRenderState(&cache);
    take();
    rcEnable(&cache, GL_TEXTURE_2D);
    rcEnable(&cache, GL_TEXTURE_2D);
    rcDisable(&cache, GL_TEXTURE_2D);
    rcDisable(&cache, GL_TEXTURE_2D);
    EXPECT_EQ(take(), (Calls{"enable TEXTURE_2D", "enable TEXTURE_2D", "disable TEXTURE_2D",
                             "disable TEXTURE_2D"}));
    EXPECT_EQ(rcCachedState(&cache, GL_TEXTURE_2D), -1);
}

TEST_F(StateCacheTest, FirstShadeModelAndPolygonModeAlwaysReachGLThenOnlyChanges) {
    // Whatever GL's own state is, the first request of each is issued.
    rcShadeModel(&cache, GL_SMOOTH);
    rcPolygonMode(&cache, GL_FRONT_AND_BACK, GL_FILL);
    EXPECT_EQ(take(), (Calls{"shadeModel SMOOTH", "polygonMode FRONT_AND_BACK FILL"}));

    rcShadeModel(&cache, GL_SMOOTH);
    rcPolygonMode(&cache, GL_FRONT_AND_BACK, GL_FILL);
    EXPECT_TRUE(take().empty());

    rcShadeModel(&cache, GL_FLAT);
    rcShadeModel(&cache, GL_FLAT);
    EXPECT_EQ(take(), Calls{"shadeModel FLAT"});

    // Either half of the pair differing issues the call.
    rcPolygonMode(&cache, GL_FRONT_AND_BACK, GL_LINE);
    // The mode matches the previous call but the face does not, and that alone is enough to issue
    // the call.
    rcPolygonMode(&cache, GL_FRONT, GL_LINE);
    rcPolygonMode(&cache, GL_FRONT, GL_LINE);
    EXPECT_EQ(take(), (Calls{"polygonMode FRONT_AND_BACK LINE", "polygonMode FRONT LINE"}));
}

TEST_F(StateCacheTest, LightingGroupAlwaysIssuesAndLeavesTheCacheAlone) {
    rcQueryRenderState(&cache);
    take();
    // A copy of the whole cache, used to show that the group calls change none of the cached
    // flags.
    const RenderStateCache before = cache;
    for (int round = 0; round < 2; ++round) {
        rcLightingOn(&cache);
        EXPECT_EQ(take(), (Calls{"enable LIGHTING", "enable LIGHT0", "enable COLOR_MATERIAL"}));
        rcLightingOff(&cache);
        EXPECT_EQ(take(), (Calls{"disable LIGHTING", "disable LIGHT0", "disable COLOR_MATERIAL"}));
    }
    // After this, GL has lighting and colour material on while the cache still holds 0 for them,
    // as the query primed it.
    rcLightingOn(&cache);
    for (int i = 0; i < RC_CACHED_CAPABILITIES; ++i)
        EXPECT_EQ(cache.enabled[i], before.enabled[i]) << name(rcCachedCapabilities[i]);

    // Callers that rely on colour material follow the group with the cached
    // switch; since the flag was left off, that enable does reach GL.
    take();
    // The flag still reads 0, so this cached enable is not absorbed even though GL already has
    // colour material on.
    rcEnable(&cache, GL_COLOR_MATERIAL);
    EXPECT_EQ(take(), Calls{"enable COLOR_MATERIAL"});
}
