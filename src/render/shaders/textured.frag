#version 450
#extension GL_GOOGLE_include_directive : require
#extension GL_EXT_demote_to_helper_invocation : require
#include "frame_blocks.glsl"

layout(set = 1, binding = 0) uniform sampler2D tex;

layout(location = 0) in vec2 inUv;
layout(location = 1) in vec4 inColor;
layout(location = 2) in float inFogDepth;

layout(location = 0) out vec4 outColor;

void main()
{
    vec4 c = texture(tex, inUv) * inColor;
    // Demote rather than discard so neighbouring derivatives stay valid.
    if (c.a < draw.material.x)
        demote;
    c.rgb = min(c.rgb * draw.material.y, vec3(1.0));
    if (frame.fog.w > 0.0 && inFogDepth >= 0.0) {
        float f = clamp((frame.fogRange.y - inFogDepth) / (frame.fogRange.y - frame.fogRange.x), 0.0, 1.0);
        c.rgb = mix(frame.fog.rgb, c.rgb, f);
    }
    outColor = c;
}
