#!/bin/sh
# Writes the sources of the small test program into the current directory,
# dated in the past, so that any edit the tests make is seen as newer.
cat > main.adb <<'X'
with Ada.Text_IO;
with Pkg;
procedure Main is
begin
   Ada.Text_IO.Put_Line ("value" & Integer'Image (Pkg.Value));
end Main;
X
cat > pkg.ads <<'X'
package Pkg is
   function Value return Integer;
end Pkg;
X
cat > pkg.adb <<'X'
with Util;
package body Pkg is
   function Value return Integer is
   begin
      return Util.Twice (21);
   end Value;
end Pkg;
X
cat > util.ads <<'X'
package Util is
   function Twice (X : Integer) return Integer;
end Util;
X
cat > util.adb <<'X'
package body Util is
   function Twice (X : Integer) return Integer is
   begin
      return X * 2;
   end Twice;
end Util;
X
touch -d '2020-01-01 00:00:00' main.adb pkg.ads pkg.adb util.ads util.adb
mkdir -p tmp
