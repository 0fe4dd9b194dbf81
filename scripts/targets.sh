# shellcheck shell=bash
# Sourced by the scripts: reads scripts/targets.list, the list of targets.
#   target_names [COLUMN=VALUE...]  every target's name, in the list's order, or those whose
#                                   columns hold the values given ("-" for none)
#   target_field NAME COLUMN        one column of a target: "" for "-", a list (a,b) with
#                                   its items apart (a b); status 1 for no such target
#   target_missing_tools NAME       the tools of a target that are not installed, and its
#                                   packages of another architecture (wine32:i386) that dpkg
#                                   does not have: every one, once
#   targets_export NAME             exports CONSOLE_TARGET, CONSOLE_TARGET_TOOLCHAIN,
#                                   CONSOLE_TARGET_EMULATOR and CONSOLE_TARGET_DEB_TOOLCHAIN,
#                                   which the presets "target", "release-target",
#                                   "release-deb" and "bench-target" read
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
  local tool package missing=()
  for tool in $(target_field "$1" tools); do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  # A package of another architecture holds no command of its own in PATH (the 32-bit Wine
  # is run by the same wine command): dpkg says whether it is there.
  for package in $(target_field "$1" packages); do
    [[ "$package" == *:* ]] || continue
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
      missing+=("$package")
  done
  echo "${missing[*]}"
}

# targets_each FUNCTION NAME...: FUNCTION NAME for each target given, one after another, each
# in a subshell of its own under set -e, so that a failure ends only that target and the next
# still runs. FUNCTION returns $target_skipped for a target it skips, having said why on a line
# of its own. The last line gives each target's outcome; the status is 1 when any failed.
target_skipped=77
targets_each() { # function name...
  local function="$1" name status outcomes="" failed=0
  shift
  for name in "$@"; do
    # Not `(...) || status=$?`: bash ignores set -e inside a command whose status is tested.
    set +e
    (
      set -e
      "$function" "$name"
    )
    status=$?
    set -e
    if ((status == 0)); then
      outcomes+="${outcomes:+, }$name passed"
    elif ((status == target_skipped)); then
      outcomes+="${outcomes:+, }$name skipped"
    else
      outcomes+="${outcomes:+, }$name FAILED (status $status, see above)"
      failed=1
    fi
  done
  echo "== targets: $outcomes"
  return "$failed"
}

# The line that says a target is skipped, naming every tool it lacks; the test command
# gathers these lines at its end.
target_skip_line() { # name missing
  echo "== $1 SKIPPED: not installed: $2 (bash scripts/install-deps.sh --targets)"
}

targets_export() { # name
  target_field "$1" name >/dev/null || return 1
  export CONSOLE_TARGET="$1"
  CONSOLE_TARGET_TOOLCHAIN=$(target_field "$1" toolchain)
  CONSOLE_TARGET_EMULATOR=$(target_field "$1" emulator)
  CONSOLE_TARGET_DEB_TOOLCHAIN=$(target_field "$1" deb_toolchain)
  export CONSOLE_TARGET_TOOLCHAIN CONSOLE_TARGET_EMULATOR CONSOLE_TARGET_DEB_TOOLCHAIN
}
