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
    gl_Position = frame.uiProj * vec4(inPosition.xy, 0.0, 1.0);
    outUv = inUv;
    outColor = inColor;
    outFogDepth = -1.0; // the UI is never fogged
}
