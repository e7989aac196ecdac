with Ada.Text_IO;
with Pkg;
procedure Main is
begin
   Ada.Text_IO.Put_Line ("value" & Integer'Image (Pkg.Value));
end Main;
