# Presentation tests: logic without a device under the label "presentation";
# the *_gpu_test files draw on a real driver with validation on.
vd26_tests(presentation LIBS vd26_presentation)
# The match scene's tests: a renderer that records instead of drawing, trees
# and snapshots, and for the *_gpu_test files the renderer test kit.
file(GLOB presentation_kit_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/kit/*.cpp)
add_library(vd26_presentation_kit STATIC ${presentation_kit_sources})
target_include_directories(vd26_presentation_kit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(vd26_presentation_kit PUBLIC vd26_presentation vd26_fixtures)
target_link_libraries(presentation_scene_test PRIVATE vd26_presentation_kit)
target_link_libraries(presentation_scene_gpu_test PRIVATE vd26_presentation_kit vd26_render_kit)
target_compile_definitions(presentation_scene_gpu_test PRIVATE
    VD26_PRESENTATION_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output/presentation")
vd26_gpu_tests(presentation scene_gpu_test)
