#!/usr/bin/env bash
# Makes the game's sound effects and its music loop from nothing but sox's synthesizer, so they can be
# made again bit for bit: `assets/sounds/make-sounds.sh` (needs `sox`, Debian package sox).
# Every clip is 44.1 kHz, 16-bit mono. Every part is synthesized 6 dB below full scale, every note has
# a short attack and a decay so nothing clicks, and each clip is normalised below full scale, so
# nothing clips.
set -euo pipefail
cd "$(dirname "$0")"
# Every sox call without dither (-D) and with a repeatable noise generator (-R): the same bytes each run.
sox() { command sox -D -R "$@"; }
SOX=(sox -n -r 44100 -b 16 -c 1)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# note FILE SECONDS WAVE FREQ [GAIN_DB]: one plucked note with a 5 ms attack and an exponential-ish decay.
note() {
  "${SOX[@]}" "$1" synth "$2" "$3" "$4" gain -6 fade q 0.005 "$2" "$(awk "BEGIN{print $2*0.85}")" gain "${5:-0}"
}
# finish OUT PEAK_DB IN...: mixes the parts, softens the top, normalises to PEAK_DB below full scale.
finish() {
  local out=$1 peak=$2
  shift 2
  if [ $# -gt 1 ]; then sox -m "$@" "$tmp/mix.wav"; else cp "$1" "$tmp/mix.wav"; fi
  sox "$tmp/mix.wav" -b 16 "$out" lowpass 9000 norm "$peak"
}

# A dialog opens: a soft upward glide with a bell on top.
"${SOX[@]}" "$tmp/a.wav" synth 0.16 sine 520-880 gain -6 fade q 0.005 0.16 0.12
"${SOX[@]}" "$tmp/b.wav" synth 0.2 sine 1760 gain -6 fade q 0.003 0.2 0.18 gain -14 pad 0.06
finish dialogOpen.wav -3 "$tmp/a.wav" "$tmp/b.wav"

# A dialog closes: the same glide downwards.
"${SOX[@]}" "$tmp/a.wav" synth 0.15 sine 880-480 gain -6 fade q 0.005 0.15 0.12
finish dialogClose.wav -4 "$tmp/a.wav"

# A button: a short wooden tick.
"${SOX[@]}" "$tmp/a.wav" synth 0.06 triangle 1400-900 gain -6 fade q 0.002 0.06 0.055
"${SOX[@]}" "$tmp/b.wav" synth 0.05 sine 300 gain -6 fade q 0.002 0.05 0.045 gain -6
finish buttonPressed.wav -4 "$tmp/a.wav" "$tmp/b.wav"

# Idle cash collected: a cascade of coins up a major chord.
i=0
parts=()
for f in 1047 1319 1568 2093 2637; do
  note "$tmp/n$i.wav" 0.3 sine "$f"
  sox "$tmp/n$i.wav" "$tmp/p$i.wav" pad "$(awk "BEGIN{print $i*0.07}")"
  parts+=("$tmp/p$i.wav")
  i=$((i + 1))
done
finish collectIdleMoney.wav -3 "${parts[@]}"

# A workshop is built: two hammer knocks, then a bright chord.
"${SOX[@]}" "$tmp/k.wav" synth 0.09 sine 210-120 gain -6 fade q 0.002 0.09 0.08
sox "$tmp/k.wav" "$tmp/k2.wav" pad 0.16
note "$tmp/c1.wav" 0.45 sine 784 -4
note "$tmp/c2.wav" 0.45 sine 988 -6
note "$tmp/c3.wav" 0.45 sine 1175 -6
sox -m "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c3.wav" "$tmp/c.wav" pad 0.32
finish constructBuilding.wav -3 "$tmp/k.wav" "$tmp/k2.wav" "$tmp/c.wav"

# Not possible: two soft low notes going down, muffled (triangles through two low-pass filters).
"${SOX[@]}" "$tmp/a.wav" synth 0.11 triangle 311 gain -6 fade q 0.01 0.11 0.05 lowpass 900 lowpass 900
"${SOX[@]}" "$tmp/b.wav" synth 0.16 triangle 233 gain -6 fade q 0.01 0.16 0.1 lowpass 800 lowpass 800 pad 0.12
finish notPossible.wav -6 "$tmp/a.wav" "$tmp/b.wav"

# A manager's boost: a rising shimmer.
"${SOX[@]}" "$tmp/a.wav" synth 0.45 sine 440-1320 gain -6 tremolo 18 40 fade q 0.01 0.45 0.15
"${SOX[@]}" "$tmp/b.wav" synth 0.45 sine 660-1980 gain -6 fade q 0.01 0.45 0.15 gain -8
finish booster.wav -3 "$tmp/a.wav" "$tmp/b.wav"

# The mega boost: a longer sweep landing on a sustained major chord.
"${SOX[@]}" "$tmp/a.wav" synth 0.5 sine 330-1320 gain -6 tremolo 12 30 fade q 0.01 0.5 0.05
note "$tmp/c1.wav" 0.7 sine 1047 -3
note "$tmp/c2.wav" 0.7 sine 1319 -5
note "$tmp/c3.wav" 0.7 sine 1568 -5
sox -m "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c3.wav" "$tmp/c.wav" pad 0.45
finish megaBoost.wav -3 "$tmp/a.wav" "$tmp/c.wav"

# A firework: a rising whistle, a soft bang and a crackle of sparkles.
"${SOX[@]}" "$tmp/a.wav" synth 0.35 sine 700-2400 gain -6 fade q 0.02 0.35 0.05 gain -8
"${SOX[@]}" "$tmp/b.wav" synth 0.5 brownnoise gain -6 fade q 0.002 0.5 0.48 lowpass 500 pad 0.35
"${SOX[@]}" "$tmp/c.wav" synth 0.6 whitenoise gain -6 tremolo 23 90 fade q 0.01 0.6 0.55 gain -10 highpass 3000 pad 0.4
finish firework.wav -3 "$tmp/a.wav" "$tmp/b.wav" "$tmp/c.wav"

# A package pushed to the seller: a quick soft pop downwards.
"${SOX[@]}" "$tmp/a.wav" synth 0.1 sine 620-260 gain -6 fade q 0.003 0.1 0.08
finish pushPackage.wav -5 "$tmp/a.wav"

# Coins: a two-tone ping, a whole tone higher for each step of a quick burst.
coin() {
  "${SOX[@]}" "$tmp/lo.wav" synth 0.07 sine "$2" gain -6 fade q 0.003 0.07 0.02
  "${SOX[@]}" "$tmp/hi.wav" synth 0.16 sine "$3" gain -6 fade q 0.003 0.16 0.13
  sox "$tmp/lo.wav" "$tmp/hi.wav" "$tmp/coin.wav"
  finish "$1" -4 "$tmp/coin.wav"
}
coin coinCollect0.wav 1319 1976
coin coinCollect1.wav 1480 2217
coin coinCollect2.wav 1661 2489

# Music: a calm 16-second loop, four slow chords (C, A minor, F, G) under a plucked arpeggio. Each
# chord swells in and out, so the loop joins without a seam.
chord() {  # chord OUT ROOT THIRD FIFTH
  "${SOX[@]}" "$tmp/r.wav" synth 4 sine "$2" gain -6 fade h 0.6 4 1.2 gain -2
  "${SOX[@]}" "$tmp/t.wav" synth 4 sine "$3" fade h 0.8 4 1.2 gain -6
  "${SOX[@]}" "$tmp/f.wav" synth 4 sine "$4" fade h 1.0 4 1.2 gain -6
  sox -m "$tmp/r.wav" "$tmp/t.wav" "$tmp/f.wav" "$1" tremolo 0.5 15
}
chord "$tmp/m1.wav" 130.81 164.81 196.00
chord "$tmp/m2.wav" 110.00 130.81 164.81
chord "$tmp/m3.wav" 87.31 110.00 130.81
chord "$tmp/m4.wav" 98.00 123.47 146.83
sox "$tmp/m1.wav" "$tmp/m2.wav" "$tmp/m3.wav" "$tmp/m4.wav" "$tmp/pads.wav"
parts=()
i=0
for f in 523.25 659.25 783.99 659.25 440.00 523.25 659.25 523.25 349.23 440.00 523.25 440.00 392.00 493.88 587.33 493.88; do
  note "$tmp/a$i.wav" 0.9 triangle "$f" -12
  sox "$tmp/a$i.wav" "$tmp/q$i.wav" pad "$(awk "BEGIN{print $i*1.0}")"
  parts+=("$tmp/q$i.wav")
  i=$((i + 1))
done
sox -m "${parts[@]}" "$tmp/arp.wav"
sox -m "$tmp/pads.wav" "$tmp/arp.wav" "$tmp/music.wav" trim 0 16
sox "$tmp/music.wav" -b 16 musicLoop.wav lowpass 5000 norm -8
echo "made $(ls ./*.wav | wc -l) clips in $(pwd)"
