/*
 * Checks that a renderer's name is enough to tell drawing on the CPU from drawing on a graphics
 * card.
 */
#include "LexoDesignSystem/Ambient/RendererProbe.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

TEST(RendererProbe, TellsCpuRasterisersFromGraphicsCards)
{
    struct Case {
        const char *name;
        bool software;
    };
    // The word LLVM decides nothing, since it appears in the llvmpipe row and in the Radeon row.
    // An empty name counts as hardware.
    const Case cases[] = {
        { "llvmpipe (LLVM 15.0.6, 256 bits)", true },
        { "softpipe", true },
        { "Software Rasterizer", true },
        { "Mesa X11 swrast", true },
        { "Google SwiftShader", true },
        { "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false },
        { "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false },
        { "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false },
        { "", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(RendererProbe::isSoftwareRendererName(c.name), c.software) << c.name;
}

} // namespace
} // namespace lexo
