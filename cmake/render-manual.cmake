# Renders the manual page INPUT as the Windows program's manual into plain text OUTPUT with
# groff: 80 columns, no overstriking, no escape sequences, no hyphenation, in plain ASCII (so that
# cmd's type shows it as written, whatever the console's code page), each line ended by CR LF.
# A warning of groff's fails, as it does in the check of the POSIX page.
execute_process(
  COMMAND ${GROFF} -ww -man -Tascii -P-c -P-b -P-u -rLL=78n -rHY=0 -rwindows=1 ${INPUT}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE warnings
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff could not render ${INPUT} cleanly:\n${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
