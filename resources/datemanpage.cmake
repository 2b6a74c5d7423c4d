# cmake -DPAGE=IN -DDATED=OUT -DDATE=YYYY-MM-DD -P datemanpage.cmake: the man page PAGE with DATE in its .TH line.
file(READ ${PAGE} text)
string(REGEX REPLACE "^(\\.TH [^ ]+ [0-9]+ )\"[^\"]*\"" "\\1\"${DATE}\"" dated "${text}")
if(dated STREQUAL text AND NOT text MATCHES "^\\.TH [^ ]+ [0-9]+ \"${DATE}\"")
    message(FATAL_ERROR "${PAGE} does not begin with .TH NAME SECTION \"DATE\"")
endif()
file(WRITE ${DATED} "${dated}")
