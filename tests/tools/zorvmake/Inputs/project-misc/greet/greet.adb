with Ada.Text_IO;
with Words;
procedure Greet is
begin
   Ada.Text_IO.Put_Line ("words" & Integer'Image (Words.Count));
end Greet;
