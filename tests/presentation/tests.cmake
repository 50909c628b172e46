# Presentation tests: logic without a device under the label "presentation";
# the *_gpu_test files draw on a real driver with validation on.
vd26_tests(presentation LIBS vd26_presentation)
