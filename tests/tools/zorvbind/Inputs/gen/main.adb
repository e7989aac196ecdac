with Pkg;
with Util;

procedure Main is
begin
   Pkg.Run (Util.Twice);
end Main;
