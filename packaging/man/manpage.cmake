# Makes a gzipped manual page from a program's --help and --version texts
# with help2man, its headings in Chinese as the texts are.
#   cmake -DPROGRAM=<runnable> -DINCLUDE=<.h2m> -DOUTPUT=<page.1.gz> -P manpage.cmake
execute_process(
  COMMAND help2man --no-info --locale=C.UTF-8 --section=1 --include=${INCLUDE} ${PROGRAM}
  OUTPUT_VARIABLE page
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()
foreach(heading "NAME;名称" "SYNOPSIS;概述" "DESCRIPTION;描述" "FILES;文件" "REPORTING BUGS;报告问题"
                "SEE ALSO;参见")
  list(GET heading 0 english)
  list(GET heading 1 chinese)
  string(REPLACE ".SH ${english}\n" ".SH ${chinese}\n" page "${page}")
  string(REPLACE ".SH \"${english}\"\n" ".SH ${chinese}\n" page "${page}")
endforeach()
string(REPLACE "\"User Commands\"" "\"用户命令\"" page "${page}")
set(month 0)
foreach(name January February March April May June July August September October November December)
  math(EXPR month "${month} + 1")
  string(REGEX REPLACE "(\n\\.TH [^\n]*\"1\" )\"${name} ([0-9]+)\"" "\\1\"\\2年${month}月\"" page "${page}")
endforeach()
get_filename_component(plain ${OUTPUT} NAME_WLE)
get_filename_component(dir ${OUTPUT} DIRECTORY)
file(WRITE ${dir}/${plain}.unbroken "${page}")
# Chinese has no spaces to break lines at: below the name, a zero-width
# break point (\:) goes between two Chinese characters, except before
# closing and after opening punctuation; the text is set ragged-right.
# (perl is part of every Debian system.)
execute_process(
  COMMAND perl -CSD -ne [[
    use utf8;
    $section++ if /^\.SH /;
    s/([^\x00-\x{2E7F}（“《])(?=[\x{2E80}-\x{FFFF}])(?![，。、；：）”》！？])/$1\\:/g if $section > 1 && !/^\.SH /;
    print;
    print ".ad l\n" if /^\.TH /;
  ]]
  INPUT_FILE ${dir}/${plain}.unbroken
  OUTPUT_FILE ${dir}/${plain}
  RESULT_VARIABLE failed)
file(REMOVE ${dir}/${plain}.unbroken)
if(failed)
  message(FATAL_ERROR "could not set the breaks of ${dir}/${plain}")
endif()
execute_process(COMMAND gzip -9nf ${dir}/${plain} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${dir}/${plain}")
endif()
