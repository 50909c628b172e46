#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame_blocks.glsl"

layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec2 inUv;
layout(location = 3) in vec4 inColor;

layout(location = 0) out vec2 outUv;
layout(location = 1) out vec4 outColor;
layout(location = 2) out float outFogDepth;

void main()
{
    vec4 world = draw.model * vec4(inPosition, 1.0);
    gl_Position = frame.viewProj * world;
    outFogDepth = length((frame.view * world).xyz);
    outUv = inUv;
    outColor = inColor;
}
