# The game's own areas: media, live match, front end and the program's shell.
vd26_tests(app LIBS vd26_app)
