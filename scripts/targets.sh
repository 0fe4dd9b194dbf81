# shellcheck shell=bash
# Sourced by the scripts: reads scripts/targets.list, the list of targets.
#   target_names [COLUMN=VALUE...]  every target's name, in the list's order, or those whose
#                                   columns hold the values given ("-" for none)
#   target_field NAME COLUMN        one column of a target: "" for "-", a list (a,b) with
#                                   its items apart (a b); status 1 for no such target
#   target_missing_tools NAME       the tools of a target that are not installed
#   targets_export NAME             exports CONSOLE_TARGET, CONSOLE_TARGET_TOOLCHAIN and
#                                   CONSOLE_TARGET_EMULATOR, which the presets "target",
#                                   "release-target" and "bench-target" read
targets_list="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/targets.list"

_targets_rows() { # awk program over the rows, with column[NAME] the index of each column
  awk "
    /^#/ || NF == 0 { next }
    !header { for (i = 1; i <= NF; i++) column[\$i] = i; header = 1; next }
    $1" "$targets_list"
}

target_names() {
  local conditions="1"
  local condition
  for condition in "$@"; do
    conditions+=" && \$column[\"${condition%%=*}\"] == \"${condition#*=}\""
  done
  _targets_rows "$conditions { print \$1 }"
}

target_field() { # name column
  local value
  value=$(_targets_rows "\$1 == \"$1\" { print (\"$2\" in column) ? \$column[\"$2\"] : \"-\"; found = 1 }
    END { exit !found }") || { echo "no target $1 in $targets_list" >&2 && return 1; }
  [[ "$value" == - ]] && value=""
  echo "${value//,/ }"
}

target_missing_tools() { # name
  local tool missing=()
  for tool in $(target_field "$1" tools); do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  echo "${missing[*]}"
}

targets_export() { # name
  target_field "$1" name >/dev/null || return 1
  export CONSOLE_TARGET="$1"
  CONSOLE_TARGET_TOOLCHAIN=$(target_field "$1" toolchain)
  CONSOLE_TARGET_EMULATOR=$(target_field "$1" emulator)
  export CONSOLE_TARGET_TOOLCHAIN CONSOLE_TARGET_EMULATOR
}
