with Ada.Text_IO;
with Far;
procedure Away is
begin
   Ada.Text_IO.Put_Line ("far" & Integer'Image (Far.Six));
end Away;
