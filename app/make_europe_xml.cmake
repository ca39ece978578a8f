# Writes the engine settings for locales whose decimal separator is a comma:
# the same file with every decimal number of an attribute or a text written
# with a comma. Run as: cmake -DIN=<corvane.xml> -DOUT=<corvane_europe.xml> -P make_europe_xml.cmake
file(READ "${IN}" text)
# The XML declaration's version="1.0" is no setting: keep it as it is.
set(head "")
string(FIND "${text}" "?>" declEnd)
if(text MATCHES "^<\\?xml" AND declEnd GREATER -1)
  math(EXPR cut "${declEnd} + 2")
  string(SUBSTRING "${text}" 0 ${cut} head)
  string(SUBSTRING "${text}" ${cut} -1 text)
endif()
string(REGEX REPLACE "=\"(-?[0-9]+)\\.([0-9]+)\"" "=\"\\1,\\2\"" text "${text}")
string(REGEX REPLACE ">([ \t\r\n]*-?[0-9]+)\\.([0-9]+[ \t\r\n]*)<" ">\\1,\\2<" text "${text}")
file(WRITE "${OUT}.tmp" "${head}${text}")
file(RENAME "${OUT}.tmp" "${OUT}")
