// Blocks shared by every stage; byte layouts match the renderer's C++ side.
layout(set = 0, binding = 0) uniform FrameBlock {
    mat4 viewProj;
    mat4 uiProj;
    mat4 view;
    vec4 fog;      // rgb colour, w > 0 when fog is on
    vec4 fogRange; // x start, y end
} frame;

layout(push_constant) uniform DrawBlock {
    mat4 model;
    vec4 material;    // x alpha cutoff, y brightness
    uvec4 skin;       // x first joint of the draw
    vec4 tintWeights;
} draw;
