# Sourced by the commands that CI runs: each step of theirs is a phase, printed with the
# time it started and, once it ends, how long it took and how much processor time its
# processes used, so a reader of a run's output sees where its minutes go.
#   phase NAME COMMAND [ARGS ...]     runs COMMAND as the phase NAME
#   phase_seconds                     seconds since the first phase of this shell began

# Processor seconds (user and system) of this shell's finished children, into $1.
phase_cpu() {
    local -a stat
    read -r -a stat </proc/$BASHPID/stat
    printf -v "$1" '%d' $(((stat[15] + stat[16]) / $(getconf CLK_TCK)))
}

phase_duration() {
    printf '%d min %02d s' $(($1 / 60)) $(($1 % 60))
}

phase() {
    local name=$1 start cpu=0
    shift
    start=$(date +%s)
    phase_cpu cpu
    : "${QV_PHASES_START:=$start}"
    export QV_PHASES_START
    echo "== $name: started $(date '+%H:%M:%S')"
    "$@"
    local end=$(date +%s) cpu_end
    phase_cpu cpu_end
    echo "== $name: took $(phase_duration $((end - start))) ($(phase_duration $((cpu_end - cpu))) of processor time)"
}

phase_seconds() {
    echo $(($(date +%s) - ${QV_PHASES_START:-$(date +%s)}))
}
