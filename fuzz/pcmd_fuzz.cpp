// PCMD models: parse, then run everything that walks a parsed model (vertex
// counts, node world poses, skinning of every mesh, the player rig), which
// must either succeed or throw FormatError.
#include <cstdint>
#include <span>

#include "core/format_error.hpp"
#include "formats/pcmd.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace vd26::formats;
    try {
        const PcmdModel model = PcmdModel::parse(std::span<const uint8_t>(data, size));
        (void)model.cornerCount();
        for (size_t i = 0; i < model.nodes.size(); ++i)
            (void)model.vertexCount(i);
        if (PlayerRig::isPlayerModel(model))
            (void)PlayerRig::fromModel(model);
        const auto world = pcmdNodeWorld(model);
        for (size_t i = 0; i < model.nodes.size(); ++i)
            if (model.nodes[i].type == PcmdNodeType::Mesh)
                (void)skinMesh(model, i, world);
    } catch (const vd26::FormatError&) {
    }
    return 0;
}
