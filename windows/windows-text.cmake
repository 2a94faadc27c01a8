# Copies a text file for Windows' Notepad, which older versions show as one
# long line without CR LF and in the ANSI code page without a byte order
# mark: the same text with CR LF line ends, after a UTF-8 byte order mark.
#   cmake -DIN=<file> -DOUT=<file> -P windows-text.cmake
file(READ "${IN}" text)
string(ASCII 239 187 191 bom)
if(text MATCHES "^${bom}")
  string(LENGTH "${bom}" bom_length)
  string(SUBSTRING "${text}" ${bom_length} -1 text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${bom}${text}")
