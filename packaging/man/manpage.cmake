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
string(REGEX REPLACE "\n\\.\\\\\" DO NOT MODIFY THIS FILE![^\n]*" "" page "\n${page}")
string(REGEX REPLACE "^\n" "" page "${page}")
get_filename_component(plain ${OUTPUT} NAME_WLE)
get_filename_component(dir ${OUTPUT} DIRECTORY)
file(WRITE ${dir}/${plain} "${page}")
execute_process(COMMAND gzip -9nf ${dir}/${plain} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip failed on ${dir}/${plain}")
endif()
