#version 450
#extension GL_GOOGLE_include_directive : require
#include "frame_blocks.glsl"

layout(std430, set = 0, binding = 1) readonly buffer JointPalette {
    mat4 joints[];
} palette;

layout(location = 2) in vec2 inUv;
layout(location = 3) in vec4 inColor;
layout(location = 4) in vec3 inLocal0;
layout(location = 5) in vec3 inLocal1;
layout(location = 6) in vec3 inLocal2;
layout(location = 7) in vec3 inWeights;
layout(location = 8) in uvec4 inJoints;
layout(location = 9) in vec4 inTint0;
layout(location = 10) in vec4 inTint1;
layout(location = 11) in vec4 inTint2;
layout(location = 12) in vec4 inTint3;

layout(location = 0) out vec2 outUv;
layout(location = 1) out vec4 outColor;
layout(location = 2) out float outFogDepth;

void main()
{
    vec3 local[3] = vec3[3](inLocal0, inLocal1, inLocal2);
    vec3 p = vec3(0.0);
    for (int k = 0; k < 3; ++k) {
        // An influence of weight 0 is never read: its joint byte was not
        // checked against the frame's joints when the mesh was made, so it
        // may point past the palette. A NaN weight is not 0 and is read, as
        // the upload counted it.
        if (inWeights[k] != 0.0) {
            mat4 j = palette.joints[draw.skin.x + inJoints[k]];
            p += inWeights[k] * (j * vec4(local[k], 1.0)).xyz;
        }
    }
    vec4 world = draw.model * vec4(p, 1.0);
    gl_Position = frame.viewProj * world;
    outFogDepth = length((frame.view * world).xyz);
    outUv = inUv;
    if (dot(draw.tintWeights, vec4(1.0)) > 0.0) {
        vec3 tint = draw.tintWeights.x * inTint0.rgb + draw.tintWeights.y * inTint1.rgb
            + draw.tintWeights.z * inTint2.rgb + draw.tintWeights.w * inTint3.rgb;
        outColor = vec4(min(tint, vec3(1.0)), inColor.a);
    } else {
        outColor = inColor;
    }
}
