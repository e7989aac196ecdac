# setup.sh DIR DRIVER [NAME]: makes DIR hold the driver, under NAME ("zorv"
# by default), and a recording stand-in (Inputs/record) for every program
# that the driver can start, under the driver's own prefix and suffix and
# also without them. The driver looks in its own directory first, so these
# stand-ins are found before the staged programs.
dir=$1
driver=$2
name=${3:-zorv}
pre=${name%%zorv*}
suf=${name#*zorv}
here=$(dirname "$0")
mkdir -p "$dir"
ln -sf "$driver" "$dir/$name"
for p in zorvbind zorvchop zorvclean zorvmake zorvcheck zorvelim zorvfind zorvkr \
         zorvlink zorvls zorvmetric zorvname zorvprep zorvpp zorvstack zorvstub zorvtest zorvxref; do
  ln -sf "$here/record" "$dir/$p"
  ln -sf "$here/record" "$dir/$pre$p$suf"
done
