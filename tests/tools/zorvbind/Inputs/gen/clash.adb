with Ada_Main;

procedure Clash is
begin
   null;
end Clash;
