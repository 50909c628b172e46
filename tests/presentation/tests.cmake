# Presentation tests: logic without a device under the label "presentation";
# the *_gpu_test files draw on a real driver with validation on.
vd26_tests(presentation LIBS vd26_presentation)
# The compositor's capture runs on the driver and keeps its pictures for a person.
target_link_libraries(presentation_compositor_gpu_test PRIVATE vd26_render_kit)
target_compile_definitions(presentation_compositor_gpu_test PRIVATE
    VD26_COMPOSITOR_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output/compositor")
vd26_gpu_tests(presentation compositor_gpu_test)
