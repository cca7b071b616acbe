# Runs a vornctl script against examples/forms/order_lines.json and checks
# the form's state in the JSON lines vornctl prints.
#   cmake -DVORNCTL=... -DSUBLIB=... -DFORM=... -DWORK=... -P run.cmake
cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(reg --registry "${WORK}/components.ini")

execute_process(COMMAND "${VORNCTL}" ${reg} register "${SUBLIB}" RESULT_VARIABLE rc OUTPUT_QUIET
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "register failed (${rc}): ${err}")
endif()

# Line numbers matter: the checks below find each call's output by its line.
file(WRITE "${WORK}/grid.vs" [=[
new sub VornSub.VornSubCls
let f = form:@FORM@
call f Show
let g = call f GridData
let e = call f GridText
call sub InsDelGrid $f i16:45
call sub InsDelGrid $f i16:45
call sub InsDelGrid $f i16:46
call sub InsDelGrid $f i16:46
call sub EditGridData $g $e i16:13
print $f
call sub EditGridData $g $e i16:65
print $f
]=])
file(READ "${WORK}/grid.vs" script)
string(REPLACE "@FORM@" "${FORM}" script "${script}")
file(WRITE "${WORK}/grid.vs" "${script}")

execute_process(COMMAND "${VORNCTL}" ${reg} script "${WORK}/grid.vs" RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script failed (${rc}): ${err}\n${out}")
endif()

# The JSON record of script line `n`.
string(REPLACE "\n" ";" records "${out}")
function(record n var)
  foreach(r IN LISTS records)
    if(r STREQUAL "")
      continue()
    endif()
    string(JSON ln ERROR_VARIABLE e GET "${r}" line)
    if(ln EQUAL n)
      set(${var} "${r}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no output for script line ${n}:\n${out}")
endfunction()

set(failures 0)
# expect(JSON EXPECTED PATH...): the value at PATH equals EXPECTED.
function(expect json expected)
  string(JSON v ERROR_VARIABLE e GET "${json}" ${ARGN})
  if(e OR NOT v STREQUAL expected)
    message(SEND_ERROR "${ARGN}: expected '${expected}', got '${v}' ${e}")
  endif()
endfunction()

# The form as dumped in the record of an InsDelGrid call (its argument) or
# of a print line. Controls in description order: GridData, GridText, LabelMsg.
function(form_of n var)
  record(${n} r)
  string(JSON f ERROR_VARIABLE e GET "${r}" value form)
  if(e)
    string(JSON f GET "${r}" args 0 value form)
  endif()
  set(${var} "${f}" PARENT_SCOPE)
endfunction()

function(expect_rows form)
  set(r 0)
  foreach(row IN LISTS ARGN)
    string(REPLACE "|" ";" cells "${row}")
    set(c 0)
    foreach(cell IN LISTS cells)
      expect("${form}" "${cell}" controls 0 cells ${r} ${c})
      math(EXPR c "${c} + 1")
    endforeach()
    math(EXPR r "${r} + 1")
  endforeach()
endfunction()

set(header "|商品コード|商品名| 単価|数量")
set(empty "||||")
set(a100 "▽|A-100|ボルト|12|40")
set(b200 "|B-200|ナット|5|7")

# Insert at row 1: rows 1 and 2 move down, row 1 is empty, the pointer normal.
form_of(6 f)
expect_rows("${f}" "${header}" "${empty}" "${a100}" "${b200}")
expect("${f}" 0 MousePointer)
expect("${f}" "" controls 2 Caption)

# Insert again: the last row holds data; the red message, nothing moves.
form_of(7 f)
expect_rows("${f}" "${header}" "${empty}" "${a100}" "${b200}")
expect("${f}" "▼ 最終行にデータがあるため、挿入できません。" controls 2 Caption)
expect("${f}" 255 controls 2 ForeColor)
expect("${f}" 0 MousePointer)

# Delete on the empty row 1: the rows below move up, the last row is empty.
form_of(8 f)
expect_rows("${f}" "${header}" "${a100}" "${b200}" "${empty}")

# Delete on the marked row 1 toggles its mark.
form_of(9 f)
expect_rows("${f}" "${header}" "×|A-100|ボルト|12|40" "${b200}" "${empty}")
expect("${f}" 4 controls 0 Rows)

# Enter on column 1 of the marked row: locked, so the editor opens on
# column 2 with the cell's text selected, laid over the cell.
form_of(11 f)
expect("${f}" 1 controls 0 Row)
expect("${f}" 2 controls 0 Col)
expect("${f}" ON controls 1 Visible)
expect("${f}" "ボルト" controls 1 Text)
expect("${f}" 0 controls 1 SelStart)
expect("${f}" 3 controls 1 SelLength)
expect("${f}" 1920 controls 1 Left)  # 120 + 300 + 1500
expect("${f}" 840 controls 1 Top)    # 600 + 240
expect("${f}" 3000 controls 1 Width)
expect("${f}" 240 controls 1 Height)

# A typed letter replaces the text, the caret after it.
form_of(13 f)
expect("${f}" "A" controls 1 Text)
expect("${f}" 1 controls 1 SelStart)
expect("${f}" "ボルト" controls 0 cells 1 2)

# A failing call reports the error in its JSON and the exit status.
execute_process(COMMAND "${VORNCTL}" ${reg} call VornSub.VornSubCls InsDelGrid nothing i16:45
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_QUIET)
if(NOT rc EQUAL 1)
  message(SEND_ERROR "InsDelGrid on no object: exit status ${rc}, expected 1")
endif()
expect("${out}" 91 error number)
