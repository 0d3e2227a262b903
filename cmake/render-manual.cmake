# Renders the manual page INPUT into plain text OUTPUT with groff: 80 columns, no overstriking,
# no escape sequences, in UTF-8, each line ended by CR LF.
execute_process(
  COMMAND ${GROFF} -man -Tutf8 -P-c -P-b -P-u -rLL=78n ${INPUT}
  OUTPUT_VARIABLE text
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "groff could not render ${INPUT}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
