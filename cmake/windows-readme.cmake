# Makes the Windows package's README.txt from the text TEMPLATE: @VERSION@ is VERSION, @SCREEN@
# the screen of one registration as README shows it, indented, and @LICENSE@ the text of LICENSE;
# each line ended by CR LF, for Notepad.
cmake_minimum_required(VERSION 3.25)  # so that @NAME@ in a text is not a variable
file(READ ${TEMPLATE} text)
file(READ ${README} readme)
string(REGEX MATCH "<!-- screen -->\n```\n(.*)```\n<!-- /screen -->" screen "${readme}")
if(NOT CMAKE_MATCH_1)
  message(FATAL_ERROR "${README} has no screen between <!-- screen --> and <!-- /screen -->")
endif()
string(REGEX REPLACE "([^\n]+)" "    \\1" screen "${CMAKE_MATCH_1}")
file(READ ${LICENSE} license)
string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
string(REPLACE "@SCREEN@\n" "${screen}" text "${text}")
string(REPLACE "@LICENSE@\n" "${license}" text "${text}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
